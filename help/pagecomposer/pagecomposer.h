#pragma once

#include <QImage>
#include <QJsonObject>
#include <QStringList>

class QDir;

// Draws one help page from its description, a JSON object:
//
//   {
//     "width": 561, "height": 410,            page size in pixels (these are the defaults)
//     "visibleHeight": 377,                   rows the help window shows; anything placed
//                                             lower is warned about (default: all rows)
//     "font": "Liberation Sans", "fontSize": 11,  family and pixel size of the notes
//     "pictures": [                           window pictures, drawn in this order
//       { "file": "shots/main.png",           a PNG of the window's client area, relative
//                                             to the description's folder
//         "crop": [x, y, w, h],               optional: only this part of the file
//         "caption": "KEZ search",            optional: put a title bar with this caption
//                                             and a window border around the picture
//         "box": [x, y, w, h],                where on the page; the picture is scaled to
//                                             fit, keeping its shape, from the top left
//         "placeholder": "words" }            what the box shows while the file is missing
//     ],
//     "notes": [
//       { "box": [x, y, w, h], "heading": "Editing", "text": "..." }
//     ]
//   }
//
// A missing picture file is not an error: its box is drawn as a dashed frame with the
// placeholder words, and a warning says so. Text that does not fit its box is drawn
// anyway and also warned about, so the layout can be mended.
struct ComposedPage
{
    QImage image;         // 24-bit RGB; null when the description is unusable
    QStringList warnings;
    QString error;
};

ComposedPage composePage(const QJsonObject &description, const QDir &baseDir);
