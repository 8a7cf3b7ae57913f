/*
 * Converts design lengths between twips and whole pixels through one shared scale factor, rounding
 * to the nearest; at 96 dpi 1320 twips become 88 pixels.
 */
#include "app/shell/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace qxc::app::twips {

namespace {

double pixelsPerTwip() {
    // Worked out on the first call and kept for the process, so a later dpi change has no effect;
    // without a screen or a positive dpi, 96 is used.
    static const double factor = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
        return (dpi > 0 ? dpi : 96.0) / 1440.0;
    }();
    return factor;
}

} // namespace

int toPixels(int twips) { return int(std::lround(twips * pixelsPerTwip())); }
int fromPixels(int pixels) { return int(std::lround(pixels / pixelsPerTwip())); }
QPoint point(int left, int top) { return {toPixels(left), toPixels(top)}; }
QSize size(int width, int height) { return {toPixels(width), toPixels(height)}; }
QRect rect(int left, int top, int width, int height) { return {point(left, top), size(width, height)}; }

} // namespace qxc::app::twips
