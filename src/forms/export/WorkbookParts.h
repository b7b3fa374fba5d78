#pragma once
// The XML of a workbook's package parts, and of each sheet's head and tail
// around its rows. Style 1 is the date format, 2 the date with the time of
// day. The properties record when the file was written, not who wrote it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace est30::xlsx::parts {

std::string contentTypes(size_t sheets);
std::string rootRelationships();
std::string appProperties();
std::string coreProperties();
std::string workbook(const std::vector<std::string>& sheetNames);  // UTF-8
std::string workbookRelationships(size_t sheets);
std::string styles();

struct SheetLayout {
    uint32_t firstRow = UINT32_MAX, rowEnd = 0;  // rows and columns with cells
    uint16_t firstCol = UINT16_MAX, colEnd = 0;
    bool selected = false;                        // the tab shown on opening
    const std::map<uint16_t, double>* widths = nullptr;  // in characters
};
// Up to and with <sheetData>; the widths ahead of the rows, as they must be.
std::string sheetHead(const SheetLayout& sheet);
std::string sheetTail();

}  // namespace est30::xlsx::parts
