/*
 * Draws in the manner of a Windows device context on top of a QPainter. Begin takes the painter,
 * own or borrowed, and End lets it go: a memory context has one once a bitmap is selected, an
 * attached device from StartDoc to EndDoc or AbortDoc. Pens, brushes, colours and modes are only
 * noted when set and resolved as a shape is drawn, while the font and the mapping go to the
 * painter at once. Text runs through a cache of laid-out lines kept per thread, except on a paged
 * device. Without a painter, drawing calls do nothing.
 */
#include "platform/dc.h"

#include <QApplication>
#include <QFile>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPrinter>
#include <QHash>
#include <QPalette>
#include <QRawFont>
#include <QStaticText>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/screen.h"

namespace platform {

// What SaveDC keeps and RestoreDC puts back. It holds handles, not copies of the objects, so a
// pen, brush or font must live until the matching restore. Clipping is not here, as the painter's
// own save covers it.
struct CDC::State {
  HPEN pen;
  HBRUSH brush;
  HFONT font;
  CPalette* palette;
  COLORREF textColour;
  COLORREF bkColour;
  int bkMode;
  int rop2;
  int fillMode;
  int stretchMode;
  UINT textAlign;
  Point brushOrg;
  Point position;
  Point viewportOrg;
  int mapMode;
  Point windowOrg;
  Size windowExt;
  Size viewportExt;
};

namespace {

QPen& DefaultPen() { return *GetStockPen(BLACK_PEN); }
QBrush& DefaultBrush() { return *GetStockBrush(WHITE_BRUSH); }

// The right and bottom sides lie outside, as in a RECT, while QRect's corner points are both
// inside, hence the minus one. Left 2 and right 5 give columns 2 to 4, a width of 3; equal sides
// give an empty rectangle.
QRect QRectOf(int left, int top, int right, int bottom) {
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// A one-bit pattern in the context's two colours: 0 bits in the text colour,
// 1 bits in the background colour.
QImage ColouredPattern(const QImage& mono, const QColor& zero, const QColor& one) {
  QImage coloured(mono.size(), QImage::Format_RGB32);
  for (int y = 0; y < mono.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(coloured.scanLine(y));
    for (int x = 0; x < mono.width(); ++x) line[x] = (mono.pixelIndex(x, y) ? one : zero).rgb();
  }
  return coloured;
}

// Takes out the mnemonic marks of a label: an ampersand is dropped and the character after it
// kept, whatever it is. "&Open" gives "Open", "A&&B" gives "A&B", and one at the very end
// vanishes.
QString StripPrefix(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    else if (text[i] == u'&') continue;
    out.append(text[i]);
  }
  return out;
}

}  // namespace

COLORREF GetSysColor(int index, const QWidget* widget) {
  // The classic colours, for a program without an application object.
  struct Classic {
    int index;
    COLORREF colour;
  };
  static constexpr Classic kClassic[] = {
      {COLOR_SCROLLBAR, RGB(200, 200, 200)}, {COLOR_BACKGROUND, RGB(0, 0, 0)},
      {COLOR_ACTIVECAPTION, RGB(0, 0, 128)}, {COLOR_WINDOW, RGB(255, 255, 255)},
      {COLOR_WINDOWFRAME, RGB(0, 0, 0)},     {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
      {COLOR_HIGHLIGHT, RGB(0, 0, 128)},     {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
      {COLOR_BTNFACE, RGB(192, 192, 192)},   {COLOR_BTNSHADOW, RGB(128, 128, 128)},
      {COLOR_GRAYTEXT, RGB(128, 128, 128)},  {COLOR_BTNTEXT, RGB(0, 0, 0)},
      {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)}, {COLOR_3DDKSHADOW, RGB(0, 0, 0)},
      {COLOR_3DLIGHT, RGB(223, 223, 223)},   {COLOR_INFOTEXT, RGB(0, 0, 0)},
      {COLOR_INFOBK, RGB(255, 255, 225)},
  };
  // Without an application there is no palette to ask, so the fixed table answers. In both
  // branches an index that is not listed gives 0, which is black.
  if (!qApp) {
    for (const Classic& c : kClassic)
      if (c.index == index) return c.colour;
    return 0;
  }
  const QPalette palette = widget ? widget->palette() : QApplication::palette();
  QColor colour;
  switch (index) {
    case COLOR_SCROLLBAR: colour = palette.color(QPalette::Mid); break;
    case COLOR_BACKGROUND: colour = palette.color(QPalette::Window); break;
    case COLOR_ACTIVECAPTION: colour = palette.color(QPalette::Highlight); break;
    case COLOR_WINDOW: colour = palette.color(QPalette::Base); break;
    case COLOR_WINDOWFRAME: colour = palette.color(QPalette::Shadow); break;
    case COLOR_WINDOWTEXT: colour = palette.color(QPalette::Text); break;
    case COLOR_HIGHLIGHT: colour = palette.color(QPalette::Highlight); break;
    case COLOR_HIGHLIGHTTEXT: colour = palette.color(QPalette::HighlightedText); break;
    case COLOR_BTNFACE: colour = palette.color(QPalette::Button); break;
    case COLOR_BTNSHADOW: colour = palette.color(QPalette::Dark); break;
    case COLOR_GRAYTEXT: colour = palette.color(QPalette::Disabled, QPalette::Text); break;
    case COLOR_BTNTEXT: colour = palette.color(QPalette::ButtonText); break;
    case COLOR_BTNHIGHLIGHT: colour = palette.color(QPalette::Light); break;
    case COLOR_3DDKSHADOW: colour = palette.color(QPalette::Shadow); break;
    case COLOR_3DLIGHT: colour = palette.color(QPalette::Midlight); break;
    case COLOR_INFOTEXT: colour = palette.color(QPalette::ToolTipText); break;
    case COLOR_INFOBK: colour = palette.color(QPalette::ToolTipBase); break;
    default: return 0;
  }
  return ColorRefOf(colour);
}

CDC::CDC(QPaintDevice* device) { Begin(device, nullptr); }

CDC::CDC(QPainter* painter) { Begin(painter ? painter->device() : nullptr, painter); }

CDC::CDC() : m_memory(true) {}

CDC::~CDC() { End(); }

BOOL CDC::CreateCompatibleDC(CDC*) {
  End();
  m_memory = true;
  return TRUE;
}

BOOL CDC::DeleteDC() {
  End();
  m_attached = false;
  m_device = nullptr;
  return TRUE;
}

void CDC::Begin(QPaintDevice* device, QPainter* borrowed) {
  // A borrowed painter is saved here and restored in End, so its owner gets back the pen, clipping
  // and transform it had. An own painter that cannot begin is dropped, which leaves the context
  // without one.
  if (borrowed) {
    m_painter = borrowed;
    m_borrowed = true;
    m_painter->save();
  } else if (device) {
    m_ownPainter = std::make_unique<QPainter>();
    if (!m_ownPainter->begin(device)) {
      m_ownPainter.reset();
      return;
    }
    m_painter = m_ownPainter.get();
  }
  if (!m_painter || !m_painter->isActive()) {
    m_painter = nullptr;
    return;
  }
  m_device = m_painter->device();
  m_printing = dynamic_cast<QPagedPaintDevice*>(m_device) != nullptr;
  const QPaintEngine* engine = m_painter->paintEngine();
  m_raster = !m_printing && engine && engine->type() == QPaintEngine::Raster;
  m_painter->setRenderHint(QPainter::Antialiasing, false);
  m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (!m_fontHandle) m_defaultFont = m_painter->font();
  m_painter->setFont(m_fontHandle ? *m_fontHandle : m_defaultFont);
  // The transform found on the painter stays underneath the context's own mapping; without it, a
  // painter already moved to some part of its device would draw in the wrong place.
  m_baseTransform = m_painter->transform();
  ApplyMapping();
  // The device and the default font may both be new, so the metrics and the cache key made from
  // them are dropped.
  m_metrics.reset();
  m_fontKey.clear();
}

void CDC::End() {
  if (!m_painter) return;
  if (m_borrowed) {
    m_painter->restore();
  } else if (m_ownPainter) {
    if (m_ownPainter->isActive()) m_ownPainter->end();
    m_ownPainter.reset();
  }
  m_painter = nullptr;
  m_borrowed = false;
  // An attached device outlasts its painter, so that a further document can be started on it.
  if (!m_attached) m_device = nullptr;
}

BOOL CDC::Attach(QPaintDevice* device) {
  // Fails while a painter is at work or another device is attached. Attaching paints nothing yet:
  // StartDoc opens the painter, and until then the device serves for measuring and GetDeviceCaps.
  if (!device || m_painter || m_attached) return FALSE;
  m_device = device;
  m_attached = true;
  m_memory = false;
  m_printing = dynamic_cast<QPagedPaintDevice*>(device) != nullptr;
  m_raster = false;
  m_pagesStarted = 0;
  m_metrics.reset();
  m_fontKey.clear();
  return TRUE;
}

QPaintDevice* CDC::Detach() {
  End();
  m_attached = false;
  return std::exchange(m_device, nullptr);
}

QPaintDevice* CDC::GetDevice() const { return m_painter ? m_painter->device() : nullptr; }

int CDC::GetDeviceCaps(int index) const {
  const QPaintDevice* device = m_device;
  if (!device && m_bitmap) device = m_bitmap;
  if (!device) {
    // No device: the screen.
    const Size screen = ScreenSize();
    switch (index) {
      case TECHNOLOGY: return DT_RASDISPLAY;
      case HORZRES: case PHYSICALWIDTH: return screen.cx;
      case VERTRES: case PHYSICALHEIGHT: return screen.cy;
      // Pixels to millimetres at 96 per inch, with 254/960 standing for 25.4/96: a width of 1920
      // pixels gives 508.
      case HORZSIZE: return MulDiv(screen.cx, 254, 960);
      case VERTSIZE: return MulDiv(screen.cy, 254, 960);
      case LOGPIXELSX: case LOGPIXELSY: return 96;
      case BITSPIXEL: return 32;
      case PLANES: return 1;
      case NUMCOLORS: return -1;
      default: return 0;
    }
  }
  const auto* paged = dynamic_cast<const QPagedPaintDevice*>(device);
  const int dpi = device->logicalDpiX();
  switch (index) {
    case TECHNOLOGY: return paged ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZRES: return device->width();
    case VERTRES: return device->height();
    case HORZSIZE: return device->widthMM();
    case VERTSIZE: return device->heightMM();
    case LOGPIXELSX: return device->logicalDpiX();
    case LOGPIXELSY: return device->logicalDpiY();
    case BITSPIXEL: return device->depth();
    case PLANES: return 1;
    case NUMCOLORS: return device->depth() <= 8 ? 1 << device->depth() : -1;
    case PHYSICALWIDTH: return paged ? paged->pageLayout().fullRectPixels(dpi).width() : device->width();
    case PHYSICALHEIGHT: return paged ? paged->pageLayout().fullRectPixels(dpi).height() : device->height();
    case PHYSICALOFFSETX: return paged ? paged->pageLayout().paintRectPixels(dpi).left() : 0;
    case PHYSICALOFFSETY: return paged ? paged->pageLayout().paintRectPixels(dpi).top() : 0;
    default: return 0;
  }
}

int CDC::StartDoc(const DOCINFO& info) {
  if (!m_attached || !m_device || m_painter) return SP_ERROR;
  auto* printer = dynamic_cast<QPrinter*>(m_device);
  if (printer) {
    printer->setDocName(QString::fromStdString(info.lpszDocName));
    if (!info.lpszOutput.empty()) {
      // Output to a file is always a PDF file.
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(QString::fromStdString(info.lpszOutput));
    }
    // Kept for AbortDoc, which removes the file; a printer without an output file gives an empty
    // name, and nothing is removed then.
    m_outputFile = printer->outputFileName().toStdString();
  }
  m_pagesStarted = 0;
  Begin(m_device, nullptr);
  return m_painter ? 1 : SP_ERROR;
}

int CDC::StartPage() {
  if (!m_painter || !m_attached) return SP_ERROR;
  // The first page is there when the document starts.
  if (m_pagesStarted++ > 0) {
    auto* paged = dynamic_cast<QPagedPaintDevice*>(m_device);
    if (!paged || !paged->newPage()) return SP_ERROR;
  }
  return 1;
}

int CDC::EndPage() { return m_painter && m_attached ? 1 : SP_ERROR; }

int CDC::EndDoc() {
  if (!m_ownPainter || !m_attached) return SP_ERROR;
  // The painter is ended here to learn whether that worked; End would drop the answer and now only
  // clears up.
  const bool written = m_ownPainter->end();
  End();
  return written ? 1 : SP_ERROR;
}

int CDC::AbortDoc() {
  if (!m_painter || !m_attached) return SP_ERROR;
  if (auto* printer = dynamic_cast<QPrinter*>(m_device)) printer->abort();
  // Painting ends before the file is removed, so that the painter no longer writes to it.
  End();
  // A half-written file would pass for the whole document.
  if (!m_outputFile.empty()) QFile::remove(QString::fromStdString(m_outputFile));
  return 1;
}

namespace {

int Sign(int value) { return value < 0 ? -1 : 1; }

}  // namespace

int CDC::SetMapMode(int mode) {
  if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return 0;
  const int old = std::exchange(m_mapMode, mode);
  if (mode == MM_TEXT) {
    m_windowExt = Size{1, 1};
    m_viewportExt = Size{1, 1};
  }
  ApplyMapping();
  return old;
}

Point CDC::SetWindowOrg(int x, int y) {
  const Point old = std::exchange(m_windowOrg, Point{x, y});
  ApplyMapping();
  return old;
}

Size CDC::SetWindowExt(int cx, int cy) {
  const Size old = m_windowExt;
  // In text mode the extents are fixed, and a zero extent would later be divided by in Mapping;
  // both leave the old value.
  if (m_mapMode == MM_TEXT || cx == 0 || cy == 0) return old;
  m_windowExt = Size{cx, cy};
  // A new window extent changes both scales, so the viewport is fitted again to keep them equal.
  if (m_mapMode == MM_ISOTROPIC) SetViewportExt(m_viewportExt.cx, m_viewportExt.cy);
  ApplyMapping();
  return old;
}

// In isotropic mode the larger scale is brought down to the smaller. A window of 100 by 100 and a
// viewport of 200 by 400 give scales 2 and 4, so cy becomes 2 * 100 = 200. The sign stays, which
// keeps a flipped axis flipped, and the size is at least 1, so it cannot become zero.
Size CDC::SetViewportExt(int cx, int cy) {
  const Size old = m_viewportExt;
  if (m_mapMode == MM_TEXT || cx == 0 || cy == 0) return old;
  if (m_mapMode == MM_ISOTROPIC) {
    // The smaller of the two scales holds for both axes.
    const double sx = std::abs(double(cx) / m_windowExt.cx), sy = std::abs(double(cy) / m_windowExt.cy);
    if (sx < sy) cy = Sign(cy) * std::max(1, static_cast<int>(std::lround(sx * std::abs(m_windowExt.cy))));
    else if (sy < sx) cx = Sign(cx) * std::max(1, static_cast<int>(std::lround(sy * std::abs(m_windowExt.cx))));
  }
  m_viewportExt = Size{cx, cy};
  ApplyMapping();
  return old;
}

// A logical x becomes (x - window origin) * scale + viewport origin. With extents 200 over 100,
// window origin 10 and viewport origin 5, the scale is 2 and the shift 5 - 20 = -15, so 10 lands
// on 5 and 60 on 105.
QTransform CDC::Mapping() const {
  double sx = 1, sy = 1;
  if (m_mapMode != MM_TEXT) {
    sx = double(m_viewportExt.cx) / m_windowExt.cx;
    sy = double(m_viewportExt.cy) / m_windowExt.cy;
  }
  return QTransform(sx, 0, 0, sy, m_viewportOrg.x - m_windowOrg.x * sx, m_viewportOrg.y - m_windowOrg.y * sy);
}

bool CDC::Scaled() const { return m_mapMode != MM_TEXT && (m_viewportExt.cx != m_windowExt.cx || m_viewportExt.cy != m_windowExt.cy); }

// In a product of Qt transforms the left one is applied first: the mapping takes logical units to
// the device, then the transform the painter had at Begin follows. A new origin, extent or mode
// reaches the painter only through here.
void CDC::ApplyMapping() {
  // The clipping stays where it is on the device.
  if (m_painter) m_painter->setTransform(Mapping() * m_baseTransform);
}

// Undoes the context's own mapping and rounds to the nearest whole unit; the transform found at
// Begin is not part of it.
void CDC::DPtoLP(POINT* points, int count) const {
  if (!points) return;
  const QTransform inverse = Mapping().inverted();
  for (int i = 0; i < count; ++i) {
    const QPointF p = inverse.map(QPointF(points[i].x, points[i].y));
    points[i] = POINT{static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))};
  }
}

void CDC::DPtoLP(RECT* rect) const {
  if (!rect) return;
  POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  DPtoLP(corners, 2);
  *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void CDC::LPtoDP(POINT* points, int count) const {
  if (!points) return;
  const QTransform mapping = Mapping();
  for (int i = 0; i < count; ++i) {
    const QPointF p = mapping.map(QPointF(points[i].x, points[i].y));
    points[i] = POINT{static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))};
  }
}

void CDC::LPtoDP(RECT* rect) const {
  if (!rect) return;
  POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  LPtoDP(corners, 2);
  *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

QColor CDC::ColourOf(COLORREF colour) const {
  // A top byte of 1 marks an index into the selected palette, held in the low 16 bits: 0x01000005
  // is entry 5. With no palette selected the index gives black.
  if ((colour >> 24) == 0x01) return QColorOf(m_palette ? m_palette->ColourAt(colour & 0xFFFF) : 0);
  return QColorOf(colour);
}

// Stores the handle alone; the painter gets a pen only when something is drawn. The object must
// therefore outlive its selection, and changes made to it meanwhile show in the next shape.
HPEN CDC::SelectObject(HPEN pen) {
  if (!pen) return nullptr;
  HPEN old = m_penHandle;
  m_penHandle = pen;
  return old;
}

HBRUSH CDC::SelectObject(HBRUSH brush) {
  if (!brush) return nullptr;
  HBRUSH old = m_brushHandle;
  m_brushHandle = brush;
  return old;
}

HFONT CDC::SelectObject(HFONT font) {
  if (!font) return nullptr;
  // The default font is handed out by its address, so a caller can select it back like any other;
  // that turns the stored handle into null again.
  HFONT old = m_fontHandle ? m_fontHandle : &m_defaultFont;
  // The font in use again: its metrics and layouts stay good.
  if (font == old) return old;
  m_fontHandle = font == &m_defaultFont ? nullptr : font;
  if (m_painter) m_painter->setFont(*font);
  m_metrics.reset();
  m_fontKey.clear();
  return old;
}

HBITMAP CDC::SelectObject(CBitmap* bitmap) { return SelectObject(bitmap ? bitmap->GetSafeHandle() : HBITMAP{}); }

HBITMAP CDC::SelectObject(HBITMAP bitmap) {
  if (!bitmap || !m_memory) return nullptr;
  HBITMAP old = m_bitmap;
  // The painter has to leave the old bitmap before another is taken, and before the conversion
  // below replaces an image it may be painting on.
  End();
  m_bitmap = bitmap;
  // A one-bit image is converted in place, so whoever holds the bitmap finds 32-bit pixels in it
  // afterwards.
  if (m_bitmap->format() == QImage::Format_Mono || m_bitmap->format() == QImage::Format_MonoLSB)
    *m_bitmap = m_bitmap->convertToFormat(QImage::Format_RGB32);
  Begin(m_bitmap, nullptr);
  return old;
}

void CDC::SelectStockObject(int index) {
  if (HPEN pen = GetStockPen(index)) SelectObject(pen);
  else if (HBRUSH brush = GetStockBrush(index)) SelectObject(brush);
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL) {
  CPalette* old = m_palette;
  m_palette = palette;
  return old;
}

COLORREF CDC::SetTextColor(COLORREF colour) { return std::exchange(m_textColour, colour); }
COLORREF CDC::SetBkColor(COLORREF colour) { return std::exchange(m_bkColour, colour); }
int CDC::SetBkMode(int mode) { return std::exchange(m_bkMode, mode == TRANSPARENT ? TRANSPARENT : OPAQUE); }
int CDC::SetROP2(int mode) { return std::exchange(m_rop2, mode); }
int CDC::SetPolyFillMode(int mode) { return std::exchange(m_fillMode, mode == WINDING ? WINDING : ALTERNATE); }
int CDC::SetStretchBltMode(int mode) { return std::exchange(m_stretchMode, mode); }
UINT CDC::SetTextAlign(UINT align) { return std::exchange(m_textAlign, align); }

Point CDC::SetBrushOrg(int x, int y) { return std::exchange(m_brushOrg, Point{x, y}); }

Point CDC::SetViewportOrg(int x, int y) {
  const Point old = std::exchange(m_viewportOrg, Point{x, y});
  ApplyMapping();
  return old;
}

Point CDC::OffsetViewportOrg(int dx, int dy) {
  return SetViewportOrg(m_viewportOrg.x + dx, m_viewportOrg.y + dy);
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
  if (!m_painter) return 0;
  m_painter->setClipRect(QRectOf(left, top, right, bottom), Qt::IntersectClip);
  return m_painter->clipRegion().isEmpty() ? NULLREGION : SIMPLEREGION;
}

int CDC::GetClipBox(RECT* rect) const {
  if (!rect) return 0;
  *rect = RECT{};
  if (!m_painter) return 0;
  QRect box;
  if (m_painter->hasClipping()) {
    // clipBoundingRect is in the painter's coordinates, the viewport origin
    // included, which are ours.
    box = m_painter->clipBoundingRect().toAlignedRect();
  } else if (const QPaintDevice* device = m_painter->device()) {
    RECT all{0, 0, device->width(), device->height()};
    // Without clipping the whole device counts, brought into logical units. A flipped axis swaps
    // its sides, so they are sorted before the rectangle is made.
    DPtoLP(&all);
    box = QRectOf(std::min(all.left, all.right), std::min(all.top, all.bottom), std::max(all.left, all.right),
                  std::max(all.top, all.bottom));
  }
  // An empty box leaves the caller's rectangle all zero. Otherwise one is added to QRect's right
  // and bottom, which are its last column and row, while a RECT ends one past them.
  if (box.isEmpty()) return NULLREGION;
  *rect = RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
  return m_painter->hasClipping() && m_painter->clipRegion().rectCount() > 1 ? COMPLEXREGION : SIMPLEREGION;
}

BOOL CDC::RectVisible(const RECT& rect) const {
  if (!m_painter || rect.IsRectEmpty()) return FALSE;
  if (!m_painter->hasClipping()) return TRUE;
  return m_painter->clipRegion().intersects(QRectOf(rect.left, rect.top, rect.right, rect.bottom));
}

void CDC::SelectClipRgn(std::nullptr_t) {
  if (m_painter) m_painter->setClipping(false);
}

// Pushes one level for the context and one for the painter, which holds the clipping. The result
// is the depth, 1 for the first save, and can be given to RestoreDC.
int CDC::SaveDC() {
  m_saved.push_back(State{m_penHandle, m_brushHandle, m_fontHandle, m_palette, m_textColour, m_bkColour, m_bkMode,
                          m_rop2, m_fillMode, m_stretchMode, m_textAlign, m_brushOrg, m_position, m_viewportOrg,
                          m_mapMode, m_windowOrg, m_windowExt, m_viewportExt});
  if (m_painter) m_painter->save();
  return static_cast<int>(m_saved.size());
}

BOOL CDC::RestoreDC(int saved) {
  const int count = static_cast<int>(m_saved.size());
  // A negative number counts back from the newest save: with three saved, -1 becomes 3 and -2
  // becomes 2. Going back to level 2 also throws away level 3.
  if (saved < 0) saved = count + 1 + saved;
  if (saved < 1 || saved > count) return FALSE;
  while (static_cast<int>(m_saved.size()) >= saved) {
    const State state = m_saved.back();
    m_saved.pop_back();
    // One painter restore for each level popped keeps the two stacks in step; fewer would leave
    // old clipping behind.
    if (m_painter) m_painter->restore();
    m_penHandle = state.pen;
    m_brushHandle = state.brush;
    m_fontHandle = state.font;
    m_palette = state.palette;
    m_textColour = state.textColour;
    m_bkColour = state.bkColour;
    m_bkMode = state.bkMode;
    m_rop2 = state.rop2;
    m_fillMode = state.fillMode;
    m_stretchMode = state.stretchMode;
    m_textAlign = state.textAlign;
    m_brushOrg = state.brushOrg;
    m_position = state.position;
    m_viewportOrg = state.viewportOrg;
    m_mapMode = state.mapMode;
    m_windowOrg = state.windowOrg;
    m_windowExt = state.windowExt;
    m_viewportExt = state.viewportExt;
  }
  ApplyMapping();
  // The restored handle may differ from the font in use, so the painter's font, the metrics and
  // the cache key are all made to follow it.
  if (m_painter) m_painter->setFont(m_fontHandle ? *m_fontHandle : m_defaultFont);
  m_metrics.reset();
  m_fontKey.clear();
  return TRUE;
}

QPainter::CompositionMode CDC::PenMode() const {
  // Off the raster engine a pen mode is passed over and the pen paints plainly. R2_BLACK and
  // R2_WHITE are no composition modes here; ResolvedPen handles them by changing the colour.
  if (!m_raster) return QPainter::CompositionMode_SourceOver;
  switch (m_rop2) {
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

// Skips a mode already set. Methods that set another mode put SourceOver back when done, so calls
// that set none, such as FillSolidRect, paint plainly.
void CDC::ApplyMode(QPainter::CompositionMode mode) {
  if (m_painter->compositionMode() != mode) m_painter->setCompositionMode(mode);
}

QPen CDC::ResolvedPen() const {
  QPen pen = m_penHandle ? *m_penHandle : DefaultPen();
  // Width 0 is Qt's cosmetic pen, one device pixel at any scale, and LineTo and Rectangle test for
  // it to take their pixel-exact path. The flat cap keeps the line from reaching past its end.
  if (pen.width() <= 1) {
    pen.setWidth(0);
    pen.setCapStyle(Qt::FlatCap);
  }
  if (m_rop2 == R2_BLACK) pen.setColor(Qt::black);
  else if (m_rop2 == R2_WHITE) pen.setColor(Qt::white);
  return pen;
}

QBrush CDC::ResolvedBrush(const QBrush& brush) const {
  if (brush.style() == Qt::TexturePattern && brush.textureImage().depth() == 1)
    return QBrush(ColouredPattern(brush.textureImage(), ColourOf(m_textColour), ColourOf(m_bkColour)));
  return brush;
}

// Qt hands a fill of many short spans (a tall rectangle a few pixels wide:
// a vertical grid line, a patterned or exclusive-or one) to its thread pool,
// whose hand-over costs far more than the pixels; bands of 64 rows stay on
// this thread.
void CDC::FillThin(const QRect& rect, const QBrush& brush) {
  constexpr int kBand = 64;
  // A rectangle 2 wide and 150 high is painted as bands of 64, 64 and 22 rows. The bands do not
  // overlap, so an exclusive-or fill still touches each pixel once.
  if (rect.width() > 8 || rect.height() <= kBand) {
    m_painter->fillRect(rect, brush);
    return;
  }
  for (int top = rect.top(); top <= rect.bottom(); top += kBand)
    m_painter->fillRect(QRect(rect.left(), top, rect.width(), std::min(kBand, rect.bottom() - top + 1)), brush);
}

void CDC::FillWithBrush(const QRect& rect, const QBrush& brush, QPainter::CompositionMode mode) {
  if (!m_painter || rect.isEmpty() || brush.style() == Qt::NoBrush) return;
  ApplyMode(mode);
  if (brush.style() == Qt::SolidPattern) {
    FillThin(rect, brush.color());
  } else if (m_raster || brush.style() != Qt::TexturePattern) {
    // The brush origin is counted on the device, but the painter's transform adds the viewport
    // origin, so that is taken off first.
    m_painter->setBrushOrigin(m_brushOrg.x - m_viewportOrg.x, m_brushOrg.y - m_viewportOrg.y);
    FillThin(rect, ResolvedBrush(brush));
  } else {
    FillPatternInRuns(rect, ResolvedBrush(brush).textureImage());
  }
  ApplyMode(QPainter::CompositionMode_SourceOver);
}

// A printer would smooth a pattern image: paint it as runs of one colour.
void CDC::FillPatternInRuns(const QRect& rect, const QImage& pattern) {
  if (pattern.isNull()) return;
  const int pw = pattern.width(), ph = pattern.height();
  const int ox = m_brushOrg.x - m_viewportOrg.x, oy = m_brushOrg.y - m_viewportOrg.y;
  // The remainder of a negative number is negative in C++, so the size is added and the remainder
  // taken again: for a pattern 8 wide, one pixel left of the origin gives -1, then 7, the last
  // column.
  auto colourAt = [&](int x, int y) { return pattern.pixel(((x - ox) % pw + pw) % pw, ((y - oy) % ph + ph) % ph); };
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    int start = rect.left();
    QRgb colour = colourAt(start, y);
    for (int x = rect.left() + 1; x <= rect.right() + 1; ++x) {
      // One step past the right edge the inverted colour stands in, which differs from the current
      // one and so closes the last run. For colours A A B B from x = 0, runs are painted at x = 2
      // (columns 0 and 1) and at x = 4 (columns 2 and 3).
      const QRgb next = x <= rect.right() ? colourAt(x, y) : ~colour;
      if (next == colour) continue;
      m_painter->fillRect(start, y, x - start, 1, QColor::fromRgb(colour));
      start = x;
      colour = next;
    }
  }
}

Point CDC::MoveTo(int x, int y) { return std::exchange(m_position, Point{x, y}); }

BOOL CDC::LineTo(int x, int y) {
  const Point from = std::exchange(m_position, Point{x, y});
  if (!m_painter) return FALSE;
  const QPen pen = ResolvedPen();
  if (pen.style() == Qt::NoPen || (from.x == x && from.y == y)) return TRUE;
  ApplyMode(PenMode());
  // Thin solid lines without scaling get their exact pixels from DrawThinLine; wide, dashed and
  // scaled ones are left to Qt.
  if (pen.width() == 0 && pen.style() == Qt::SolidLine && !Scaled()) {
    DrawThinLine(from, Point{x, y}, pen.color());
  } else {
    m_painter->setPen(pen);
    m_painter->drawLine(from.x, from.y, x, y);
  }
  ApplyMode(QPainter::CompositionMode_SourceOver);
  return TRUE;
}

// Steps from the start to just before the end, whichever way the line runs,
// painting each run of pixels on one row (or column) at once.
void CDC::DrawThinLine(Point from, Point to, const QColor& colour) {
  const int dx = std::abs(to.x - from.x);
  const int dy = std::abs(to.y - from.y);
  const int sx = to.x > from.x ? 1 : -1;
  const int sy = to.y > from.y ? 1 : -1;
  if (dy == 0) {
    // Going left from 5 to 2 fills columns 3 to 5: the start is painted and the end is not, as
    // when going right.
    m_painter->fillRect(sx > 0 ? from.x : to.x + 1, from.y, dx, 1, colour);
    return;
  }
  if (dx == 0) {
    FillThin(QRect(from.x, sy > 0 ? from.y : to.y + 1, 1, dy), colour);
    return;
  }
  const bool xMajor = dx >= dy;
  const int steps = xMajor ? dx : dy;
  const int minor = xMajor ? dy : dx;
  // Counts down by the shorter distance at each step and moves one row or column when it falls
  // below zero. From (0, 0) to (5, 2) it starts at 2 and runs 0, -2, then 3 - 2 = 1, -1, then 4 -
  // 2 = 2: two pixels in row 0, two in row 1 and one in row 2, with (5, 2) left out.
  int error = steps / 2;
  int runStart = 0;
  int x = from.x, y = from.y;
  int startX = x, startY = y;
  for (int i = 0; i < steps; ++i) {
    const bool last = i + 1 == steps;
    error -= minor;
    const bool stepMinor = error < 0;
    if (stepMinor || last) {
      const int length = i - runStart + 1;
      // A run going left or up grows away from its start, so the corner for fillRect lies length -
      // 1 pixels before it.
      if (xMajor) m_painter->fillRect(sx > 0 ? startX : startX - length + 1, startY, length, 1, colour);
      else m_painter->fillRect(startX, sy > 0 ? startY : startY - length + 1, 1, length, colour);
    }
    if (xMajor) x += sx;
    else y += sy;
    if (stepMinor) {
      error += steps;
      if (xMajor) y += sy;
      else x += sx;
      runStart = i + 1;
      startX = x;
      startY = y;
    }
  }
}

BOOL CDC::Polyline(const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  // The lines run through the current position, which is put back at the end. With a thin pen each
  // segment leaves out its last pixel and the next one paints it, so a joint is painted once; the
  // very last point stays unpainted.
  const Point saved = m_position;
  m_position = points[0];
  for (int i = 1; i < count; ++i) LineTo(points[i].x, points[i].y);
  m_position = saved;
  return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
  if (!m_painter) return FALSE;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const QPen pen = ResolvedPen();
  const QBrush& brush = m_brushHandle ? *m_brushHandle : DefaultBrush();
  const QPainter::CompositionMode mode = PenMode();
  // Without a pen the area ends one unit earlier at the right and bottom: 0, 0, 10, 6 fills 9 by
  // 5. With a thin pen the outline spans 10 by 6 and the brush gets the 8 by 4 inside it.
  if (pen.style() == Qt::NoPen) {
    FillWithBrush(QRectOf(left, top, right - 1, bottom - 1), brush, mode);
    return TRUE;
  }
  FillWithBrush(QRectOf(left + 1, top + 1, right - 1, bottom - 1), brush, mode);
  if (pen.width() == 0 && pen.style() == Qt::SolidLine && !Scaled()) {
    // Four edges that never overlap, so an exclusive-or outline draws each pixel once.
    const QColor colour = pen.color();
    ApplyMode(mode);
    m_painter->fillRect(QRectOf(left, top, right, top + 1), colour);
    // A rectangle one row high has the same top and bottom row; painting it twice would cancel an
    // exclusive-or outline.
    if (bottom - 1 > top) m_painter->fillRect(QRectOf(left, bottom - 1, right, bottom), colour);
    m_painter->fillRect(QRectOf(left, top + 1, left + 1, bottom - 1), colour);
    if (right - 1 > left) m_painter->fillRect(QRectOf(right - 1, top + 1, right, bottom - 1), colour);
  } else {
    ApplyMode(mode);
    m_painter->setPen(pen);
    m_painter->setBrush(Qt::NoBrush);
    // QPainter's outline reaches one pixel past the width and height it is given, so both are one
    // smaller here.
    m_painter->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
  }
  ApplyMode(QPainter::CompositionMode_SourceOver);
  return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
  if (!m_painter) return FALSE;
  ApplyMode(PenMode());
  m_painter->setPen(ResolvedPen());
  m_painter->setBrush(ResolvedBrush(m_brushHandle ? *m_brushHandle : DefaultBrush()));
  m_painter->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
  ApplyMode(QPainter::CompositionMode_SourceOver);
  return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
  if (!m_painter || !points || count < 2) return FALSE;
  std::vector<QPoint> qpoints;
  qpoints.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) qpoints.emplace_back(points[i].x, points[i].y);
  ApplyMode(PenMode());
  m_painter->setPen(ResolvedPen());
  m_painter->setBrushOrigin(m_brushOrg.x - m_viewportOrg.x, m_brushOrg.y - m_viewportOrg.y);
  m_painter->setBrush(ResolvedBrush(m_brushHandle ? *m_brushHandle : DefaultBrush()));
  m_painter->drawPolygon(qpoints.data(), count, m_fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  ApplyMode(QPainter::CompositionMode_SourceOver);
  return TRUE;
}

void CDC::FillRect(const RECT& rect, HBRUSH brush) {
  if (brush) FillWithBrush(QRectOf(rect.left, rect.top, rect.right, rect.bottom), *brush,
                           QPainter::CompositionMode_SourceOver);
}

void CDC::FillSolidRect(const RECT& rect, COLORREF colour) {
  if (!m_painter || rect.IsRectEmpty()) return;
  m_painter->fillRect(QRectOf(rect.left, rect.top, rect.right, rect.bottom), ColourOf(colour));
}

// A negative width or height reaches back from x or y: x 10 and width -1 fill column 9. Draw3dRect
// uses that for its right and bottom edges.
void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour) {
  FillSolidRect(RECT{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width), std::max(y, y + height)},
                colour);
}

void CDC::FrameRect(const RECT& rect, HBRUSH brush) {
  if (!brush || rect.IsRectEmpty()) return;
  FillRect(RECT{rect.left, rect.top, rect.right, rect.top + 1}, brush);
  FillRect(RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, brush);
  FillRect(RECT{rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1}, brush);
  FillRect(RECT{rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1}, brush);
}

void CDC::InvertRect(const RECT& rect) { PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), DSTINVERT); }

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
  if (!m_painter) return FALSE;
  const QRect rect = QRectOf(std::min(x, x + width), std::min(y, y + height), std::max(x, x + width),
                             std::max(y, y + height));
  const QBrush& brush = m_brushHandle ? *m_brushHandle : DefaultBrush();
  switch (rop) {
    case PATCOPY: FillWithBrush(rect, brush, QPainter::CompositionMode_SourceOver); break;
    // Exclusive-or needs the raster engine; on other devices the brush is painted plainly instead.
    case PATINVERT:
      FillWithBrush(rect, brush, m_raster ? QPainter::RasterOp_SourceXorDestination
                                          : QPainter::CompositionMode_SourceOver);
      break;
    case DSTINVERT:
      if (m_raster) FillWithBrush(rect, QBrush(Qt::black), QPainter::RasterOp_NotDestination);
      break;
    case BLACKNESS: m_painter->fillRect(rect, Qt::black); break;
    case WHITENESS: m_painter->fillRect(rect, Qt::white); break;
    default: return FALSE;
  }
  return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF colour) {
  if (!m_painter) return CLR_INVALID;
  m_painter->fillRect(x, y, 1, 1, ColourOf(colour));
  return colour & 0x00FFFFFF;
}

COLORREF CDC::GetPixel(int x, int y) const {
  // Only an image can be read back; a widget or a printer gives CLR_INVALID, and so does a point
  // outside the image.
  if (!m_painter || m_painter->device()->devType() != QInternal::Image) return CLR_INVALID;
  const auto* image = static_cast<const QImage*>(m_painter->device());
  POINT device{x, y};
  LPtoDP(&device);
  const QPoint at(device.x, device.y);
  if (!image->rect().contains(at)) return CLR_INVALID;
  return ColorRefOf(image->pixelColor(at));
}

// Goes over the outer border, then the inner one, and moves each drawn side in by one, so the
// second lies within the first. With both borders on four sides, 0, 0, 20, 10 ends as 2, 2, 18, 8;
// that is what BF_MIDDLE fills and BF_ADJUST hands back.
BOOL CDC::DrawEdge(RECT* rect, UINT edge, UINT flags) {
  if (!rect || !m_painter) return FALSE;
  struct Border {
    UINT raised, sunken;
    int raisedTopLeft, raisedBottomRight, sunkenTopLeft, sunkenBottomRight;
  };
  static constexpr Border kBorders[] = {
      {BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT},
      {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
  };
  const QWidget* widget = m_colourWidget ? m_colourWidget : dynamic_cast<const QWidget*>(m_painter->device());
  RECT r = *rect;
  for (const Border& border : kBorders) {
    if (r.IsRectEmpty()) break;
    int topLeft = -1, bottomRight = -1;
    if (flags & BF_FLAT) {
      if (edge & (border.raised | border.sunken))
        topLeft = bottomRight = &border == &kBorders[0] ? COLOR_BTNSHADOW : COLOR_BTNFACE;
    } else if (edge & border.raised) {
      topLeft = border.raisedTopLeft;
      bottomRight = border.raisedBottomRight;
    } else if (edge & border.sunken) {
      topLeft = border.sunkenTopLeft;
      bottomRight = border.sunkenBottomRight;
    }
    if (topLeft < 0) continue;
    const COLORREF tl = GetSysColor(topLeft, widget);
    const COLORREF br = GetSysColor(bottomRight, widget);
    // The bottom-left and top-right corners belong to the bottom and right edges.
    if (flags & BF_LEFT) FillSolidRect(RECT{r.left, r.top, r.left + 1, r.bottom - 1}, tl);
    if (flags & BF_TOP) FillSolidRect(RECT{r.left, r.top, r.right - 1, r.top + 1}, tl);
    if (flags & BF_RIGHT) FillSolidRect(RECT{r.right - 1, r.top, r.right, r.bottom}, br);
    if (flags & BF_BOTTOM) FillSolidRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
  }
  if (flags & BF_MIDDLE) FillSolidRect(r, GetSysColor(COLOR_BTNFACE, widget));
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

void CDC::Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, width - 1, 1, topLeft);
  FillSolidRect(x, y, 1, height - 1, topLeft);
  FillSolidRect(x + width, y, -1, height, bottomRight);
  FillSolidRect(x, y + height, width, -1, bottomRight);
}

void CDC::Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(rect.left, rect.top, rect.Width(), rect.Height(), topLeft, bottomRight);
}

const QFontMetrics& CDC::FontMetrics() const {
  // Made on first use and measured for the device when there is one, so a printer's resolution
  // counts. The reference lasts only until the metrics are reset, as a change of font does.
  if (!m_metrics) {
    const QFont& font = m_fontHandle ? *m_fontHandle : m_defaultFont;
    if (m_device) m_metrics.emplace(font, m_device);
    else m_metrics.emplace(font);
  }
  return *m_metrics;
}

Size CDC::GetTextExtent(std::string_view text) const {
  const QFontMetrics& metrics = FontMetrics();
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return {metrics.horizontalAdvance(s), metrics.height()};
}

int CDC::GetTextAdvance(std::string_view text) const {
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (m_printing) return FontMetrics().horizontalAdvance(s);
  return AdvanceOf(s, LaidOut(s).get());
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const {
  if (!tm) return FALSE;
  const QFontMetrics& metrics = FontMetrics();
  tm->tmHeight = metrics.height();
  tm->tmAscent = metrics.ascent();
  tm->tmDescent = metrics.descent();
  tm->tmInternalLeading = 0;
  tm->tmExternalLeading = metrics.leading();
  tm->tmAveCharWidth = metrics.averageCharWidth();
  tm->tmMaxCharWidth = metrics.maxWidth();
  return TRUE;
}

namespace {

// Lines laid out once per font and text, with their advance: a grid of live
// values draws the same few texts over and over, and shaping a text costs
// more than drawing it.
class TextLayouts {
 public:
  // Finds the line by font key and text, or lays it out: figures are tried first, then the text
  // goes into a QStaticText. Callers share the entry, so the text in it must not be changed.
  std::shared_ptr<const CDC::LaidText> Get(const QString& fontKey, const QFont& font, const QFontMetrics& metrics,
                           const QString& text) {
    const Key key{fontKey, text};
    auto it = m_entries.constFind(key);
    if (it != m_entries.constEnd()) return it.value();
    // A full cache is emptied at once rather than entry by entry; lines still in use live on
    // through their shared pointers.
    if (m_entries.size() >= kEntries) m_entries.clear();
    auto laid = std::make_shared<CDC::LaidText>();
    // Figures writes into the entry only after its checks have passed, so after a refusal it is
    // still empty for the static text.
    if (Figures(fontKey, font, metrics, text, laid.get())) return m_entries.insert(key, laid).value();
    laid->text = QStaticText(text);
    laid->text.setTextFormat(Qt::PlainText);
    laid->text.setPerformanceHint(QStaticText::AggressiveCaching);
    laid->text.prepare(QTransform(), font);
    return m_entries.insert(key, laid).value();
  }

 private:
  static constexpr qsizetype kEntries = 4096;

  // Numbers, prices, times and ratios: each character its own glyph, so the
  // glyphs are looked up and placed by their advances without shaping.
  static bool IsFigureText(const QString& text) {
    // Takes short runs of digits and marks such as "1,234.50", "-3.2%" or "12:30"; one other
    // character, as in "N/A", sends the text to normal layout.
    if (text.isEmpty() || text.size() > 64) return false;
    for (const QChar c : text) {
      const char16_t u = c.unicode();
      if (!((u >= '0' && u <= '9') || u == '.' || u == ',' || u == '+' || u == '-' || u == '%' || u == '/' ||
            u == ':' || u == ' ' || u == '*' || u == 'K' || u == 'M' || u == 'B'))
        return false;
    }
    return true;
  }
  bool Figures(const QString& fontKey, const QFont& font, const QFontMetrics& metrics, const QString& text,
               CDC::LaidText* laid) {
    if (!IsFigureText(text)) return false;
    auto raw = m_rawFonts.find(fontKey);
    if (raw == m_rawFonts.end()) raw = m_rawFonts.insert(fontKey, QRawFont::fromFont(font));
    if (!raw->isValid()) return false;
    const QList<quint32> glyphs = raw->glyphIndexesForString(text);
    // There must be one glyph for each character, and glyph 0 means that the font lacks it. If
    // either test fails the text goes back for normal layout, where Qt can take another font.
    if (glyphs.size() != text.size() || glyphs.contains(0u)) return false;
    const QList<QPointF> advances = raw->advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    qreal x = 0;
    for (const QPointF& advance : advances) {
      // Each glyph sits where the advances before it end: widths 7, 7 and 4 give 0, 7 and 14. The
      // ascent as y puts the baseline in place when the run is drawn from its top left corner.
      positions.push_back(QPointF(x, metrics.ascent()));
      x += advance.x();
    }
    laid->figures.setRawFont(*raw);
    laid->figures.setGlyphIndexes(glyphs);
    laid->figures.setPositions(positions);
    laid->hasFigures = true;
    return true;
  }
  QHash<QString, QRawFont> m_rawFonts;
  struct Key {
    QString font;
    QString text;
    friend bool operator==(const Key&, const Key&) = default;
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.font, key.text); }
  };
  // Shared, so that a line in hand outlives the entries' growing or clearing.
  QHash<Key, std::shared_ptr<const CDC::LaidText>> m_entries;
};

TextLayouts& Layouts() {
  // One cache per thread, so no lock is needed; entries are not shared between threads.
  thread_local TextLayouts layouts;
  return layouts;
}

// A font's key is a long text made again each time it is asked for: the
// keys of the last few fonts selected are kept, as contexts come and go
// with every drawing outside painting and select the same fonts.
QString KeyOf(const QFont& font) {
  struct Entry {
    QFont font;
    QString key;
  };
  constexpr std::size_t kFonts = 8;
  thread_local std::array<Entry, kFonts> entries;
  thread_local std::size_t next = 0;
  for (const Entry& entry : entries)
    if (!entry.key.isEmpty() && entry.font == font) return entry.key;
  Entry& entry = entries[next++ % kFonts];
  entry.font = font;
  entry.key = font.key();
  return entry.key;
}

}  // namespace

std::shared_ptr<const CDC::LaidText> CDC::LaidOut(const QString& line) const {
  const QFont& font = m_fontHandle ? *m_fontHandle : m_defaultFont;
  // The key is made once after each change of font and then reused; whoever changes the font has
  // to clear it, or lines of the old font would be found.
  if (m_fontKey.isEmpty()) m_fontKey = KeyOf(font);
  return Layouts().Get(m_fontKey, font, FontMetrics(), line);
}

// The width the text's extent gives (GetTextExtent), so backgrounds and
// alignment agree with it; measured once per entry, as it shapes the text again.
int CDC::AdvanceOf(const QString& line, const LaidText* laid) const {
  if (!laid) return FontMetrics().horizontalAdvance(line);
  // A negative advance marks a line not yet measured. The result is written into the shared entry,
  // so other contexts on this thread find it too.
  if (laid->advance < 0) laid->advance = FontMetrics().horizontalAdvance(line);
  return laid->advance;
}

void CDC::DrawTextLine(int x, int y, const QString& text, int width, bool opaque, const QRect* clip,
                       const LaidText* laid) {
  const QFontMetrics& metrics = FontMetrics();
  if (opaque) {
    QRect cell(x, y, width, metrics.height());
    if (clip) cell &= *clip;
    m_painter->fillRect(cell, ColourOf(m_bkColour));
  }
  m_painter->setPen(ColourOf(m_textColour));
  // Figures and static text are placed by their top left corner, while drawText wants the
  // baseline, hence the added ascent.
  if (laid && laid->hasFigures) m_painter->drawGlyphRun(QPointF(x, y), laid->figures);
  else if (laid) m_painter->drawStaticText(QPoint(x, y), laid->text);
  else m_painter->drawText(x, y + metrics.ascent(), text);
}

BOOL CDC::TextOut(int x, int y, std::string_view text) {
  return ExtTextOut(x, y, 0, nullptr, text);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text) {
  if (!m_painter) return FALSE;
  const QRect area = rect ? QRectOf(rect->left, rect->top, rect->right, rect->bottom) : QRect();
  if ((options & ETO_OPAQUE) && rect) m_painter->fillRect(area, ColourOf(m_bkColour));
  // The opaque rectangle is painted by now, so an empty text can be used to clear a cell.
  if (text.empty()) return TRUE;
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const QFontMetrics& metrics = FontMetrics();
  // Text drawn cell by cell repeats itself: laid out once per font and text.
  const std::shared_ptr<const LaidText> laidOut = m_printing ? nullptr : LaidOut(s);
  const LaidText* laid = laidOut.get();
  const bool opaque = m_bkMode == OPAQUE;
  const bool fromPosition = (m_textAlign & TA_UPDATECP) != 0;
  // Measuring is left out when nothing depends on the width: left-aligned text with a transparent
  // background, no clipping and no use of the current position.
  const bool measured = (m_textAlign & 6) != 0 || opaque || ((options & ETO_CLIPPED) && rect) || fromPosition;
  const int width = measured ? AdvanceOf(s, laid) : 0;
  // With TA_UPDATECP the given x and y are ignored. Afterwards the position stands at the far end
  // of the text: after it when left-aligned, before it when right-aligned, unmoved when centred.
  if (fromPosition) {
    x = m_position.x;
    y = m_position.y;
  }
  switch (m_textAlign & 6) {
    case TA_RIGHT:
      x -= width;
      if (fromPosition) m_position.x = x;
      break;
    case TA_CENTER: x -= width / 2; break;
    default:
      if (fromPosition) m_position.x = x + width;
      break;
  }
  // Drawing starts from the top of the line, so a y that means its bottom or baseline is moved up
  // by the height or the ascent.
  switch (m_textAlign & 24) {
    case TA_BOTTOM: y -= metrics.height(); break;
    case TA_BASELINE: y -= metrics.ascent(); break;
    default: break;
  }
  ApplyMode(QPainter::CompositionMode_SourceOver);
  // Text inside its rectangle needs no clipping, which costs more than the text.
  const bool inside = rect && x >= area.left() && x + width <= area.right() + 1 && y >= area.top() &&
                      y + metrics.height() <= area.bottom() + 1;
  const bool clipped = (options & ETO_CLIPPED) && rect && !inside;
  if (clipped) {
    m_painter->save();
    m_painter->setClipRect(area, Qt::IntersectClip);
  }
  DrawTextLine(x, y, s, width, opaque, clipped ? &area : nullptr, laid);
  if (clipped) m_painter->restore();
  return TRUE;
}

int CDC::DrawText(std::string_view text, RECT* rect, UINT format) {
  if (!rect) return 0;
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (!(format & DT_NOPREFIX)) s = StripPrefix(s);
  // A single line keeps its text whole, each line break becoming a space; otherwise a break starts
  // a new line. Lines are not wrapped to the rectangle's width.
  const QStringList lines =
      (format & DT_SINGLELINE) ? QStringList{QString(s).replace(u'\n', u' ')} : s.split(u'\n');
  const QFontMetrics& metrics = FontMetrics();
  // Painting on a raster device draws lines laid out once; a printer takes
  // them as they are.
  std::vector<std::shared_ptr<const LaidText>> laid;
  int widest = 0;
  for (const QString& line : lines) {
    laid.push_back(m_printing ? nullptr : LaidOut(line));
    widest = std::max(widest, AdvanceOf(line, laid.back().get()));
  }
  const int height = metrics.height() * static_cast<int>(lines.size());
  // Measures only: right and bottom are moved to fit the widest line and all lines together, and
  // nothing is drawn, so no painter is needed.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  if (!m_painter) return 0;
  int y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = rect->top + (rect->Height() - metrics.height()) / 2;
    else if (format & DT_BOTTOM) y = rect->bottom - metrics.height();
  }
  const QRect area = QRectOf(rect->left, rect->top, rect->right, rect->bottom);
  // Lines that lie inside the rectangle need no clipping, which costs more
  // than the text itself inside a region of many parts.
  const bool inside = widest <= rect->Width() && y >= rect->top && y + height <= rect->bottom;
  const bool clipped = !(format & DT_NOCLIP) && !inside;
  ApplyMode(QPainter::CompositionMode_SourceOver);
  if (clipped) {
    m_painter->save();
    m_painter->setClipRect(area, Qt::IntersectClip);
  }
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    const LaidText* lineLaid = laid[static_cast<std::size_t>(i)].get();
    const int width = AdvanceOf(line, lineLaid);
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (rect->Width() - width) / 2;
    else if (format & DT_RIGHT) x = rect->right - width;
    DrawTextLine(x, y, line, width, m_bkMode == OPAQUE, nullptr, lineLaid);
    y += metrics.height();
  }
  if (clipped) m_painter->restore();
  return height;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop) {
  // Operations without a source, such as PATCOPY, go to PatBlt.
  if (!source) return PatBlt(x, y, width, height, rop);
  return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh, DWORD rop) {
  if (!m_painter || !source) return FALSE;
  // The selected bitmap is the source, or else the image its painter works on; a widget or a
  // printer cannot be copied from.
  const QImage* image = source->m_bitmap;
  if (!image && source->m_painter && source->m_painter->device()->devType() == QInternal::Image)
    image = static_cast<const QImage*>(source->m_painter->device());
  if (!image) return FALSE;
  const QRect from(sx + source->m_viewportOrg.x, sy + source->m_viewportOrg.y, sw, sh);
  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  // On the raster engine an unknown operation fails; on other devices each one is drawn as a plain
  // copy.
  if (m_raster) {
    switch (rop) {
      case SRCCOPY: break;
      case SRCINVERT: mode = QPainter::RasterOp_SourceXorDestination; break;
      case SRCAND: mode = QPainter::RasterOp_SourceAndDestination; break;
      case SRCPAINT: mode = QPainter::RasterOp_SourceOrDestination; break;
      default: return FALSE;
    }
  }
  ApplyMode(mode);
  m_painter->drawImage(QRect(x, y, width, height), *image, from);
  ApplyMode(QPainter::CompositionMode_SourceOver);
  return TRUE;
}

void CDC::DrawImage(const RECT& destination, const QImage& image, const RECT& source) {
  if (!m_painter || image.isNull()) return;
  m_painter->drawImage(QRectOf(destination.left, destination.top, destination.right, destination.bottom), image,
                       QRectOf(source.left, source.top, source.right, source.bottom));
}

}  // namespace platform
