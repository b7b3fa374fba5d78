#pragma once
// Lengths: the definition and the display lists are in millimetres, PDF in
// points, screens and images in pixels.
namespace est30::reporting {

constexpr double kMmPerInch = 25.4;
constexpr double kPtPerMm = 72.0 / kMmPerInch;

constexpr double mmToPt(double mm) { return mm * kPtPerMm; }
constexpr double ptToMm(double pt) { return pt / kPtPerMm; }
constexpr double inchToMm(double in) { return in * kMmPerInch; }
constexpr double mmToInch(double mm) { return mm / kMmPerInch; }

}  // namespace est30::reporting
