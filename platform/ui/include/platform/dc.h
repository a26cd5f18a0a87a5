#pragma once

// A device context on QPainter with the old drawing rules that the panes and
// charts rely on: lines leave out their end point, rectangles their right and
// bottom edge, text is placed by its top-left corner on an opaque or
// transparent background, monochrome pattern brushes take the text and
// background colours and repeat from the brush origin, and exclusive-or
// drawing works on pictures in memory and on windows, never on a printer or
// PDF file (it draws plainly there). Every object a caller selects is given
// back when it selects the old one again; the context itself leaves the
// painter as it found it.

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QStaticText>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"
#include "platform/gdi_objects.h"
#include "platform/palette.h"
#include "platform/win_types.h"

class QPaintDevice;
class QWidget;

namespace platform {

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Line drawing modes.
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_WHITE = 16;

// Raster operations of PatBlt and BitBlt.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Polygon fill modes.
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

// Stretch modes (all draw the same here).
inline constexpr int BLACKONWHITE = 1;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;

// Text alignment.
inline constexpr UINT TA_LEFT = 0;
// Text drawn from the current position, which then moves past it: a line
// written piece by piece.
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;

// ExtTextOut options.
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

// DrawText formats.
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;

// Edges of DrawEdge.
inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
inline constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr UINT BF_MIDDLE = 0x0800;
inline constexpr UINT BF_FLAT = 0x4000;
inline constexpr UINT BF_ADJUST = 0x2000;

inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Mapping modes: logical units to device units.
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;

// GetDeviceCaps indexes.
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;   // millimetres
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;    // device units of the drawing area
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int PHYSICALWIDTH = 110;  // the whole sheet
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;  // where the drawing area starts on it
inline constexpr int PHYSICALOFFSETY = 113;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;

// A print job's document: its name (the title of a PDF file) and the file
// that takes the output instead of the printer.
struct DOCINFO {
  std::string lpszDocName;
  std::string lpszOutput;
  std::string lpszDatatype;
  DWORD fwType = 0;
};

// Results of the print job functions.
inline constexpr int SP_ERROR = -1;
// What a clip is (GetClipBox, IntersectClipRect): nothing, one rectangle, several.
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

struct TEXTMETRIC {
  int tmHeight = 0;
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0;
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
};

// System colours.
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
inline constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;

// A system colour from the widget's palette (the application's when null);
// 0 for an unknown index.
QZ_EXPORT COLORREF GetSysColor(int index, const QWidget* widget = nullptr);

class QZ_EXPORT CDC {
 public:
  // A context of its own painter on the device, which it ends on destruction.
  explicit CDC(QPaintDevice* device);
  // A context on a painter that is already active; its state is saved and
  // restored.
  explicit CDC(QPainter* painter);
  // A memory context: nothing to draw on until a bitmap is selected.
  CDC();
  // A context for a printer (a QPrinter or another paged device) that draws
  // only from StartDoc on; before it answers GetDeviceCaps and measures
  // text. FALSE when the context is already on a device.
  BOOL Attach(QPaintDevice* device);
  // Ends drawing and lets go of the device; the device is the caller's.
  QPaintDevice* Detach();
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // A memory context like `other` (nothing more is taken from it).
  BOOL CreateCompatibleDC(CDC* other);
  BOOL DeleteDC();

  QPainter* GetPainter() const { return m_painter; }
  QPaintDevice* GetDevice() const;
  // Drawing for a printer or a PDF file.
  BOOL IsPrinting() const { return m_printing; }
  // Whether exclusive-or drawing reaches the pixels (pictures and windows).
  bool CanXor() const { return m_raster; }

  // Objects. Each returns the one selected before (null when the handle is
  // null, and nothing changes then).
  HPEN SelectObject(HPEN pen);
  HBRUSH SelectObject(HBRUSH brush);
  HFONT SelectObject(HFONT font);
  // Draws on the bitmap from now on (memory contexts only).
  HBITMAP SelectObject(CBitmap* bitmap);
  HBITMAP SelectObject(HBITMAP bitmap);
  HPEN SelectObject(const CPen* pen) { return SelectObject(pen ? pen->GetSafeHandle() : HPEN{}); }
  HBRUSH SelectObject(const CBrush* brush) { return SelectObject(brush ? brush->GetSafeHandle() : HBRUSH{}); }
  HFONT SelectObject(const CFont* font) { return SelectObject(font ? font->GetSafeHandle() : HFONT{}); }
  // Stock pens and brushes.
  void SelectStockObject(int index);
  HPEN GetCurrentPen() const { return m_penHandle; }
  HBRUSH GetCurrentBrush() const { return m_brushHandle; }
  // The selected font, or the device's own.
  HFONT GetCurrentFont() const { return m_fontHandle ? m_fontHandle : const_cast<QFont*>(&m_defaultFont); }
  // Palettes are kept for palette-index colours; nothing else changes.
  CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
  UINT RealizePalette() { return 0; }

  COLORREF SetTextColor(COLORREF colour);
  COLORREF GetTextColor() const { return m_textColour; }
  COLORREF SetBkColor(COLORREF colour);
  COLORREF GetBkColor() const { return m_bkColour; }
  int SetBkMode(int mode);
  int GetBkMode() const { return m_bkMode; }
  int SetROP2(int mode);
  int GetROP2() const { return m_rop2; }
  Point SetBrushOrg(int x, int y);
  Point GetBrushOrg() const { return m_brushOrg; }
  int SetPolyFillMode(int mode);
  int SetStretchBltMode(int mode);
  UINT SetTextAlign(UINT align);

  // What the device is: HORZRES, LOGPIXELSY and the rest (above). A context
  // without a device answers for the screen.
  int GetDeviceCaps(int index) const;

  // Mapping: device = (logical - window origin) x viewport extent / window
  // extent + viewport origin. MM_TEXT maps one to one and ignores the
  // extents; MM_ISOTROPIC keeps both axes at the same scale (the viewport
  // extent shrinks on the longer axis); MM_ANISOTROPIC scales each on its own.
  int SetMapMode(int mode);
  int GetMapMode() const { return m_mapMode; }
  Point SetWindowOrg(int x, int y);
  Point GetWindowOrg() const { return m_windowOrg; }
  Size SetWindowExt(int cx, int cy);
  Size GetWindowExt() const { return m_windowExt; }
  Size SetViewportExt(int cx, int cy);
  Size GetViewportExt() const { return m_viewportExt; }
  // Converts between device and logical units with the mapping.
  void DPtoLP(POINT* points, int count = 1) const;
  void DPtoLP(RECT* rect) const;
  void LPtoDP(POINT* points, int count = 1) const;
  void LPtoDP(RECT* rect) const;

  // The print job on a printer context (Attach): StartDoc starts drawing
  // (> 0, else SP_ERROR, also on any other device), StartPage begins each
  // page after the first on a new sheet; EndDoc finishes the output, AbortDoc
  // drops it (a file being written is removed).
  int StartDoc(const DOCINFO& info);
  int StartPage();
  int EndPage();
  int EndDoc();
  int AbortDoc();

  // Viewport origin (device units) and clipping (logical units, fixed on
  // the device once set).
  Point SetViewportOrg(int x, int y);
  Point OffsetViewportOrg(int dx, int dy);
  Point GetViewportOrg() const { return m_viewportOrg; }
  int IntersectClipRect(int left, int top, int right, int bottom);
  int IntersectClipRect(const RECT& rect) { return IntersectClipRect(rect.left, rect.top, rect.right, rect.bottom); }
  // The bounds of the clipping (the device's area when nothing clips); 1 for
  // an empty one, 2 for a rectangle, 3 for more.
  int GetClipBox(RECT* rect) const;
  // Whether any of the rectangle lies inside the clipping.
  BOOL RectVisible(const RECT& rect) const;
  // Drops the clipping.
  void SelectClipRgn(std::nullptr_t);
  int SaveDC();
  // -1 for the last saved state.
  BOOL RestoreDC(int saved);

  // Lines: the end point is not drawn.
  Point MoveTo(int x, int y);
  Point GetCurrentPosition() const { return m_position; }
  BOOL LineTo(int x, int y);
  BOOL Polyline(const POINT* points, int count);

  // Outlined with the pen and filled with the brush, right and bottom edges
  // outside; without a pen the fill stops one pixel short of them.
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Rectangle(const RECT& rect) { return Rectangle(rect.left, rect.top, rect.right, rect.bottom); }
  BOOL Ellipse(int left, int top, int right, int bottom);
  BOOL Polygon(const POINT* points, int count);
  void FillRect(const RECT& rect, HBRUSH brush);
  void FillSolidRect(const RECT& rect, COLORREF colour);
  void FillSolidRect(int x, int y, int width, int height, COLORREF colour);
  void FrameRect(const RECT& rect, HBRUSH brush);
  void InvertRect(const RECT& rect);
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
  COLORREF SetPixel(int x, int y, COLORREF colour);
  // CLR_INVALID where the device cannot be read back.
  COLORREF GetPixel(int x, int y) const;

  // Three-dimensional edges in the system colours, and two-coloured frames.
  BOOL DrawEdge(RECT* rect, UINT edge, UINT flags);
  void Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight);

  // Text in UTF-8, in the text colour, on the background colour when opaque.
  BOOL TextOut(int x, int y, std::string_view text);
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text);
  // Returns the text height; with DT_CALCRECT only measures into `rect`.
  int DrawText(std::string_view text, RECT* rect, UINT format);
  Size GetTextExtent(std::string_view text) const;
  // The width of GetTextExtent, which TextOut moves the current position by
  // (TA_UPDATECP): on screen measured once per font and text, for texts
  // measured over and over (a legend's values as the inspector moves).
  int GetTextAdvance(std::string_view text) const;
  BOOL GetTextMetrics(TEXTMETRIC* metrics) const;
  const QFontMetrics& FontMetrics() const;

  // Copies from another context; SRCINVERT combines by exclusive-or.
  BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop);
  BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh, DWORD rop);
  // Draws part of a picture (a device-independent bitmap).
  void DrawImage(const RECT& destination, const QImage& image, const RECT& source);

  // The Qt colour of a colour value with this context's palette.
  QColor ColourOf(COLORREF colour) const;
  // The window whose palette gives the system colours of DrawEdge (the
  // device itself when it is a widget, else the application's).
  void SetColourWidget(const QWidget* widget) { m_colourWidget = widget; }

  // A line of text laid out once for a font, and its advance, measured when
  // first asked for (left-aligned text on a clear background never needs it).
  struct LaidText {
    QStaticText text;
    mutable int advance = -1;
    // Figures need no shaping: their glyphs, placed from the top-left.
    QGlyphRun figures;
    bool hasFigures = false;
  };

 protected:
  void Begin(QPaintDevice* device, QPainter* borrowed);
  void End();

 private:
  // The mapping as a transform of logical to device units; whether it scales.
  QTransform Mapping() const;
  bool Scaled() const;
  void ApplyMapping();

  struct State;
  void ApplyMode(QPainter::CompositionMode mode);
  QPainter::CompositionMode PenMode() const;
  void FillWithBrush(const QRect& rect, const QBrush& brush, QPainter::CompositionMode mode);
  void FillThin(const QRect& rect, const QBrush& brush);
  void FillPatternInRuns(const QRect& rect, const QImage& pattern);
  QBrush ResolvedBrush(const QBrush& brush) const;
  QPen ResolvedPen() const;
  void DrawThinLine(Point from, Point to, const QColor& colour);
  void DrawTextLine(int x, int y, const QString& text, int width, bool opaque, const QRect* clip,
                    const LaidText* laid = nullptr);
  std::shared_ptr<const LaidText> LaidOut(const QString& line) const;
  int AdvanceOf(const QString& line, const LaidText* laid) const;

  QPainter* m_painter = nullptr;
  std::unique_ptr<QPainter> m_ownPainter;
  QPaintDevice* m_device = nullptr;  // drawn on, or attached and not yet started
  bool m_attached = false;
  int m_pagesStarted = 0;
  std::string m_outputFile;
  bool m_borrowed = false;
  QTransform m_baseTransform;
  bool m_printing = false;
  bool m_raster = true;
  bool m_memory = false;
  HBITMAP m_bitmap = nullptr;
  const QWidget* m_colourWidget = nullptr;

  HPEN m_penHandle = GetStockPen(BLACK_PEN);
  HBRUSH m_brushHandle = GetStockBrush(WHITE_BRUSH);
  HFONT m_fontHandle = nullptr;
  CPalette* m_palette = nullptr;
  QFont m_defaultFont;
  mutable std::optional<QFontMetrics> m_metrics;
  mutable QString m_fontKey;  // of the selected font, for the laid-out lines
  COLORREF m_textColour = 0;
  COLORREF m_bkColour = RGB(255, 255, 255);
  int m_bkMode = OPAQUE;
  int m_rop2 = R2_COPYPEN;
  int m_fillMode = ALTERNATE;
  int m_stretchMode = BLACKONWHITE;
  UINT m_textAlign = TA_LEFT | TA_TOP;
  Point m_brushOrg;
  Point m_position;
  Point m_viewportOrg;
  int m_mapMode = MM_TEXT;
  Point m_windowOrg;
  Size m_windowExt{1, 1};
  Size m_viewportExt{1, 1};
  std::vector<State> m_saved;
};

}  // namespace platform
