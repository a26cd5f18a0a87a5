#pragma once

// Page text in fixed cells: every byte of a row takes one cell of the cell
// width whatever the font's own widths, a double-byte character two. Text is
// drawn one character a cell, clipped to it, so the columns of a page stay
// lined up.

#include <string>

#include "bedrin/font_manager.h"
#include "platform/dc.h"
#include "platform/export.h"

// The feed's text mode, which page texts are stored in: GB2312 in Simplified
// Chinese, else Big5.
QZ_EXPORT int PageTextMode();

// The larger of the digit width and half a double-byte character; a font
// whose wide letters are wider still gets a quarter of the difference more.
QZ_EXPORT int GetTextCellWidth(const QZFontRef& ref);

// Draws `count` bytes from (x, y) in cells of `cellWidth` x `cellHeight`:
// opaque in the background colour on screen, plain on a printer. NUL is a
// blank; a pair the codec cannot read shows U+FFFD over both cells. A
// letter wider than its cell is drawn together with the characters after it
// until the run fits its cells. Gives the x after the text.
QZ_EXPORT int DrawTextCells(platform::CDC* dc, int x, int y, const char* text, int count, int cellWidth,
                            int cellHeight);
// The x at which drawing would go on after the first `cells` cells of the text.
QZ_EXPORT int GetTextCellX(platform::CDC* dc, int x, const char* text, int cells, int cellWidth);

// Whether byte `index` begins a double-byte character, counting from the
// row's first byte.
QZ_EXPORT BOOL IsLeadByteAt(const char* text, int index);
