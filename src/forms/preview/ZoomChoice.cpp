/*
 * Keeps the zoom list's texts and their effects in one table, so zoomItems and zoomChoice always
 * agree on order and spelling.
 */
#include "forms/preview/ZoomChoice.h"

#include <array>
#include <utility>

namespace est30::forms {

namespace {

const std::array<std::pair<const char*, ZoomChoice>, 9>& table()
{
    // Built once on first use; Tamanho Normal and 100% both give Percentage 100, so different
    // texts can yield equal choices.
    static const std::array<std::pair<const char*, ZoomChoice>, 9> items{{
        {"Largura da Página", {ZoomChoice::PageWidth, 100}},
        {"Página Inteira", {ZoomChoice::WholePage, 100}},
        {"Tamanho Normal", {ZoomChoice::Percentage, 100}},
        {"10%", {ZoomChoice::Percentage, 10}},
        {"25%", {ZoomChoice::Percentage, 25}},
        {"50%", {ZoomChoice::Percentage, 50}},
        {"75%", {ZoomChoice::Percentage, 75}},
        {"100%", {ZoomChoice::Percentage, 100}},
        {"150%", {ZoomChoice::Percentage, 150}},
    }};
    return items;
}

}  // namespace

QStringList zoomItems()
{
    QStringList list;
    for (const auto& [text, choice] : table())
        list << QString::fromUtf8(text);
    return list;
}

std::optional<ZoomChoice> zoomChoice(const QString& item)
{
    // Exact, case-sensitive match on the text; any other text gives nullopt.
    for (const auto& [text, choice] : table())
        if (item == QString::fromUtf8(text))
            return choice;
    return std::nullopt;
}

}  // namespace est30::forms
