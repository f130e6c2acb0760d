// panel_art.h - the program's artwork, drawn in code: the two front-panel
// pictures, the window and hint icons, and the About and signal-info
// pictures.
//
// The front-panel pictures are drawn from the same tables that place the key
// buttons (panel_tables.h): each key is drawn inside its key area, the LCD
// opening sits at the LCD origin, so the art and the click areas cannot
// drift apart.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "panel_tables.h"

namespace fe {

// Picture 129 (large, 510 x 737) or 209 (small, 511 x 590).
QImage DrawFrontPanelPicture(PanelVariant variant);

// Icon 128: the window's icon, in the usual sizes.
QIcon DrawAppIcon();

// Icon 204: the hint icon beside the hint text.
QPixmap DrawHintIcon(int size);

// Picture 201 of the About box (216 x 284).
QImage DrawAboutPicture();

// Picture 211 of the signal-info dialog (300 x 249, 16 colours): what the
// fields of the signal generator mean.
QImage DrawSignalInfoPicture();

}  // namespace fe
