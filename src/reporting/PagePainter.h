#pragma once
// Draws a page's display list with a QPainter: the screen, the printer and
// PNG images. Glyphs are placed at the same advances the PDF carries.
#include "DisplayList.h"

#include <QPointF>

class QPainter;

namespace est30::reporting {

// pxPerMm: device units per millimetre; origin: where the page's top left goes.
void paintPage(QPainter& painter, const Page& page, double pxPerMm, QPointF origin = {});
void paintGroup(QPainter& painter, const DisplayGroup& group, double pxPerMm, QPointF origin = {});

}  // namespace est30::reporting
