/*
 * Draws the tool bars' button images at run time and registers, for each bar, its command list and
 * a strip of images under one resource id. RegisterBarResources does this once per process and
 * passes each table to Register, which asks ButtonImage for one picture per command. Zeros in a
 * table are separators: they stay in the command list but have no picture, so image k of a strip
 * belongs to the k-th command that is not zero. It has to run before a bar is loaded by its id.
 */
#include "qelbars/bar_resources.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <mutex>
#include <vector>

#include "platform/bitmap_resources.h"
#include "platform/tool_bar_resources.h"
#include "qelbars/bar_ids.h"
#include "qelres/strings.h"

namespace qelbars {
namespace {

using platform::UINT;

// The size of one button image and the step from one to the next in a strip. The drawing helpers
// use fixed coordinates made for this cell, so another size means redrawing them.
constexpr int kImageWidth = 16;
constexpr int kImageHeight = 15;

// Positions in this table matter elsewhere. CFrameBars::Create passes 13 along with this bar,
// which is the place of the third zero, counting from 0. The first eight entries also make up the
// small board bar.
const std::vector<UINT> kBoardButtons = {10051, 10052, 10053, 0,     10001, 10002, 10003, 10013, 0,     10005,
                                         10006, 10007, 10008, 0,     10012, 10010, 10014, 0,     10015, 10016};
const std::vector<UINT> kPaneButtons = {10018, 10019, 10020, 10030, 10021, 11312, 11315, 11318, 32774, 0,
                                        11313, 11314, 0,     10026, 10027, 10028, 0,     10024, 10023, 10025};
// The closing zero is at position 9, the number CFrameBars::Create passes when it loads this bar,
// so the two must change together.
const std::vector<UINT> kWebButtons = {10051, 10052, 10053, 0, 10046, 10042, 10041, 10043, 10044, 0};
// Of the two closing zeros the last is at position 10, the number CFrameBars::Create passes for
// this bar.
const std::vector<UINT> kPortButtons = {10051, 10052, 10053, 0, 11301, 11302, 11303, 0, 11304, 0, 0};

// The size is given in pixels, not points, so the letter fills the cell alike at any screen
// resolution. The text is read as UTF-8 because one caller passes a minus sign outside ASCII.
void Letter(QPainter& p, const char* text, QColor colour, int pixels = 11) {
  QFont font("DejaVu Sans");
  font.setPixelSize(pixels);
  font.setBold(true);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(QRect(0, 0, kImageWidth, kImageHeight), Qt::AlignCenter, QString::fromUtf8(text));
}

// The two shapes mirror each other about x = 8: 5 becomes 11 and 12 becomes 4.
void Triangle(QPainter& p, bool right, QColor colour) {
  QPainterPath path;
  if (right) {
    path.moveTo(5, 2);
    path.lineTo(12, 7.5);
    path.lineTo(5, 13);
  } else {
    path.moveTo(11, 2);
    path.lineTo(4, 7.5);
    path.lineTo(11, 13);
  }
  path.closeSubpath();
  p.fillPath(path, colour);
}

void House(QPainter& p) {
  QPainterPath roof;
  roof.moveTo(1, 8);
  roof.lineTo(8, 1);
  roof.lineTo(15, 8);
  roof.closeSubpath();
  p.fillPath(roof, QColor(160, 0, 0));
  p.fillRect(3, 8, 10, 6, QColor(0, 0, 160));
  p.fillRect(7, 10, 3, 4, QColor(255, 255, 0));
}

// Leaves its black pen and white brush set on the painter, and several callers draw their lines
// with that pen. The outline runs from 1 to 14 across and from 1 to 13 down, so lines between
// those values meet its edges.
void Frame(QPainter& p) {
  p.setPen(QColor(0, 0, 0));
  p.setBrush(QColor(255, 255, 255));
  p.drawRect(1, 1, 13, 12);
}

void Refresh(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 128, 0), 2));
  // Angles are in sixteenths of a degree, counterclockwise from three o'clock. The arc starts at
  // 60 and spans 280 degrees to 340, which leaves a gap of 80 degrees at the right, where the
  // arrowhead goes.
  p.drawArc(QRectF(3, 3, 10, 9), 60 * 16, 280 * 16);
  QPainterPath head;
  head.moveTo(10, 0);
  head.lineTo(14, 4);
  head.lineTo(9, 6);
  head.closeSubpath();
  p.fillPath(head, QColor(0, 128, 0));
}

void Magnifier(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 0), 1.5));
  p.setBrush(QColor(200, 230, 255));
  p.drawEllipse(QRectF(2, 1.5, 8, 8));
  p.setPen(QPen(QColor(120, 60, 0), 2.5));
  p.drawLine(QPointF(9, 9), QPointF(14, 14));
}

// One button image of our own for each command.
QImage ButtonImage(UINT id) {
  QImage image(kImageWidth, kImageHeight, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so the background is filled before anything is drawn.
  image.fill(QColor(192, 192, 192));
  QPainter p(&image);
  // Commands of different bars may share a picture, as 10051 and 10046 do. A command added to a
  // table without a case here still gets a button, showing a question mark.
  switch (id) {
    case 10051:
    case 10046: House(p); break;
    case 10052:
      p.fillRect(2, 5, 12, 8, QColor(140, 80, 20));
      p.setPen(QColor(60, 30, 0));
      p.drawRect(5, 2, 5, 3);
      p.drawLine(2, 8, 13, 8);
      break;
    case 10053:
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QColor(0, 0, 128));
      p.setBrush(QColor(80, 160, 255));
      p.drawEllipse(QRectF(1.5, 1, 12, 12));
      p.drawEllipse(QRectF(5, 1, 5, 12));
      p.drawLine(QPointF(1.5, 7), QPointF(13.5, 7));
      break;
    case 10001:
      p.fillRect(2, 6, 12, 3, QColor(0, 128, 0));
      p.fillRect(6, 3, 4, 9, QColor(0, 160, 0));
      break;
    case 10002:
      p.setPen(QPen(QColor(200, 0, 0), 2));
      p.drawLine(3, 3, 12, 12);
      p.drawLine(12, 3, 3, 12);
      break;
    case 10003:
    case 10044: Refresh(p); break;
    case 10013:
      p.setRenderHint(QPainter::Antialiasing);
      // The thick dotted pen breaks the ring into separate teeth.
      p.setPen(QPen(QColor(64, 64, 64), 3, Qt::DotLine));
      p.drawEllipse(QRectF(3, 2.5, 10, 10));
      p.setBrush(QColor(64, 64, 64));
      p.drawEllipse(QRectF(6.5, 6, 3, 3));
      break;
    case 10005:
      Frame(p);
      p.drawLine(1, 7, 14, 7);
      break;
    case 10006:
      Frame(p);
      p.drawLine(7, 1, 7, 13);
      break;
    case 10007:
      Frame(p);
      p.setPen(QPen(QColor(200, 0, 0), 2));
      p.drawLine(4, 4, 11, 10);
      p.drawLine(11, 4, 4, 10);
      break;
    case 10008:
      Frame(p);
      p.fillRect(4, 4, 8, 6, QColor(0, 0, 160));
      break;
    case 10012:
    case 10042: Triangle(p, false, QColor(0, 0, 160)); break;
    case 10010:
    case 10041: Triangle(p, true, QColor(0, 0, 160)); break;
    case 10014: Magnifier(p); break;
    case 10015: Letter(p, "A", QColor(0, 0, 0), 14); break;
    case 10016: Letter(p, "a", QColor(0, 0, 0), 9); break;
    case 10018:
      Frame(p);
      for (int y = 4; y <= 10; y += 3) p.drawLine(3, y, 12, y);
      break;
    case 10019: Letter(p, "B", QColor(128, 0, 128)); break;
    case 10020: Letter(p, "F", QColor(0, 96, 96)); break;
    case 10030:
    case 10024:
      Frame(p);
      p.drawLine(1, 5, 14, 5);
      p.drawLine(1, 9, 14, 9);
      p.drawLine(6, 1, 6, 13);
      p.drawLine(10, 1, 10, 13);
      break;
    case 10021:
      p.setPen(QColor(0, 0, 0));
      p.drawLine(4, 1, 4, 13);
      p.drawLine(11, 2, 11, 13);
      p.fillRect(2, 4, 5, 6, QColor(200, 0, 0));
      p.fillRect(9, 5, 5, 5, QColor(0, 160, 0));
      break;
    case 11312:
      p.setPen(QPen(QColor(0, 0, 200), 1.5));
      p.drawPolyline(QPolygon({QPoint(1, 11), QPoint(4, 7), QPoint(7, 9), QPoint(10, 3), QPoint(14, 6)}));
      break;
    case 11315:
      Frame(p);
      for (int y = 3; y <= 11; y += 2) p.drawLine(3, y, 12, y);
      break;
    case 11318:
      // Four bars of unequal length: (k * 5) % 4 gives 0, 1, 2, 3, so the widths are 4, 7, 10 and
      // 13 at tops 1, 4, 7 and 10.
      for (int k = 0; k < 4; ++k) p.fillRect(1, 1 + 3 * k, 4 + 3 * ((k * 5) % 4), 2, QColor(0, 96, 160));
      break;
    case 32774: Letter(p, "N", QColor(160, 0, 0)); break;
    case 11313: Letter(p, "1", QColor(0, 0, 160)); break;
    case 11314: Letter(p, "2", QColor(0, 0, 160)); break;
    case 10026: Letter(p, "D", QColor(0, 96, 0)); break;
    case 10027: Letter(p, "W", QColor(0, 96, 0), 10); break;
    case 10028: Letter(p, "M", QColor(0, 96, 0), 10); break;
    case 10023: Letter(p, "*", QColor(0, 0, 0), 14); break;
    case 10025:
      p.setPen(QColor(0, 0, 0));
      p.drawLine(7, 0, 7, 14);
      p.drawLine(0, 7, 15, 7);
      p.drawEllipse(4, 4, 6, 6);
      break;
    case 10043:
      p.setRenderHint(QPainter::Antialiasing);
      p.setBrush(QColor(210, 0, 0));
      p.setPen(Qt::NoPen);
      p.drawEllipse(QRectF(1.5, 1, 12, 12));
      p.fillRect(4, 6, 7, 2, QColor(255, 255, 255));
      break;
    case 11301: Letter(p, "+", QColor(0, 128, 0), 15); break;
    case 11302: Letter(p, "\u2212", QColor(200, 0, 0), 15); break;
    case 11303:
      p.setPen(QPen(QColor(160, 100, 0), 3));
      p.drawLine(3, 12, 12, 3);
      p.setPen(QColor(0, 0, 0));
      p.drawLine(1, 14, 3, 12);
      break;
    case 11304: Letter(p, "P", QColor(0, 0, 0)); break;
    default: Letter(p, "?", QColor(0, 0, 0)); break;
  }
  return image;
}

// Only commands other than zero take room in the strip. The web bar's ten entries hold two zeros,
// so its strip has 8 images and is 128 pixels wide.
void Register(int id, const std::vector<UINT>& commands) {
  std::vector<UINT> buttons;
  for (UINT command : commands)
    if (command != 0) buttons.push_back(command);
  // The strip needs no fill, since the images drawn below cover it completely.
  QImage strip(kImageWidth * static_cast<int>(buttons.size()), kImageHeight, QImage::Format_RGB32);
  QPainter painter(&strip);
  for (std::size_t k = 0; k < buttons.size(); ++k)
    painter.drawImage(static_cast<int>(k) * kImageWidth, 0, ButtonImage(buttons[k]));
  // Painting must be finished before the strip is handed on as a bitmap.
  painter.end();
  // The full list goes in, zeros included, under the same id as the strip; the two must stay in
  // step.
  platform::SetToolBarResource(nullptr, id, platform::ToolBarResource{kImageWidth, kImageHeight, commands});
  platform::SetBitmapResource(nullptr, id, strip);
}

}  // namespace

void RegisterBarResources() {
  static std::once_flag once;
  // Further calls do nothing, so each user of the bars may call this without asking whether
  // another already has.
  std::call_once(once, [] {
    qelres::RegisterProgramStrings();
    Register(IDR_BOARD_BAR, kBoardButtons);
    // Entries 0 to 7, ending just before the separator at position 8.
    Register(IDR_BOARD_BAR_SMALL, std::vector<UINT>(kBoardButtons.begin(), kBoardButtons.begin() + 8));
    Register(IDR_PANE_BAR, kPaneButtons);
    Register(IDR_WEB_BAR, kWebButtons);
    Register(IDR_PORT_BAR, kPortButtons);
  });
}

}  // namespace qelbars
