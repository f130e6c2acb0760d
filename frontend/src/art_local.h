// art_local.h - helpers shared by the artwork's files.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace fe {

// The colour around the instrument in the front-panel pictures; the window
// uses it as its background so that picture and window meet seamlessly.
inline const QColor kPanelBackground(0xe6, 0xe8, 0xeb);

// A sans-serif font of at most `maxPixels` pixels in which `text` is at most
// `maxWidth` pixels wide (never below 6 pixels).
QFont FitFont(const QString& text, int maxWidth, int maxPixels, bool bold);

}  // namespace fe
