#pragma once

// The base of the panes that show a server page: rows of 80 cells in one
// font, scrolled by whole cells with the frame's bars and the keys, coloured
// by the page template's regions, with changed cells flashing for the
// flashing manager's two seconds. Printing shows what is on screen in black
// on white.

#include <cstdint>
#include <string>

#include "bedrin/font_manager.h"
#include "platform/widget_window.h"
#include "qelboardpanes/pane_frame.h"
#include "tessary/symbol_records.h"

class CQZFlashManager;

// Which parts of a TextFormat to take.
inline constexpr std::uint32_t kTextFormatFont = 1;
inline constexpr std::uint32_t kTextFormatSpacing = 2;
inline constexpr std::uint32_t kTextFormatText = 4;
inline constexpr std::uint32_t kTextFormatBackground = 8;
inline constexpr std::uint32_t kTextFormatFlash = 16;
inline constexpr std::uint32_t kTextFormatAll = 31;

struct TextFormat {
  std::uint32_t flags;
  QZFontParam font;
  std::int32_t lineSpacing;
  platform::COLORREF text;
  platform::COLORREF background;
  platform::COLORREF flash;
};
static_assert(sizeof(TextFormat) == 60);

class QZ_EXPORT CTextPane : public CModePaneWnd {
 public:
  static constexpr const char* kClassName = "CTextPane";

  explicit CTextPane(const platform::CreateParams& params);
  ~CTextPane() override;

  // Takes the flagged parts; a new font or spacing measures the cells again.
  BOOL SetTextFormat(const TextFormat& format);
  BOOL ComputeMetrics();
  void SetTotalSize(int columns, int rows);
  // The first visible column and row.
  platform::Point GetScrollPos() const;
  // -1 leaves an axis as it is.
  void SetScrollPos(int column, int row);
  // Registers the cells with the flashing manager and shows them in the
  // flash colour at once.
  void FlashCells(int row, int column, int count, const char* text);

  // The low byte is the horizontal action, the next the vertical one: 0 a
  // cell back, 1 forward, 2 a page back, 3 forward, 5 to the thumb, 6 to the
  // start, 7 to the end; anything else leaves that axis.
  virtual BOOL Scroll(unsigned actions, int thumb);
  virtual BOOL ScrollBy(int columns, int rows);
  virtual void SetupScrollBarsForSize(const platform::Size* size);
  virtual void NeedScrollBars(const platform::Size* view, BOOL* horizontal, BOOL* vertical);
  // Whole cells of the size (the client area when null), at least 1 each.
  virtual void GetPageSize(platform::Size* page, const platform::Size* size);
  virtual void GetTotalSize(platform::Size* size);
  // The row's 80 bytes; the base has none.
  virtual const char* GetRowText(int row);
  virtual void DrawRow(platform::CDC* dc, int row, const char* text, const platform::RECT& rect);
  virtual void DrawCells(platform::CDC* dc, int row, int column, int count, const platform::RECT& rect,
                         const char* text, BOOL flash);
  // The part of a row a print shows: from the first visible column, as many
  // bytes as the client width holds, no double-byte character cut.
  virtual std::string ClipRowForPrint(platform::CDC* dc, const platform::RECT& client, const char* text);

  void SetupScrollBars(const platform::Size* frameSize) override;
  void RealizePalette(platform::CDC* dc) override;
  void ReleasePalette(platform::CDC* dc) override;
  void Draw(platform::CDC* dc) override;

  int GetCellWidth() const { return m_cellWidth; }
  int GetCellHeight() const { return m_cellHeight; }
  int GetLineSpacing() const { return m_lineSpacing; }
  BOOL HasHorzBar() const { return m_horzBar; }
  BOOL HasVertBar() const { return m_vertBar; }
  const QZFontParam& GetTextFont() const { return m_font; }
  // The pane as a window of the class library, for the flashing manager.
  platform::CWnd* GetCWnd() { return &m_wnd; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  // The rows the clip box touches, first to last; printing counts them from
  // the client area's top, shown from the first visible row.
  void GetRowsToDraw(platform::CDC* dc, int* first, int* last, bool* fromClient);
  BOOL GetFontRef(QZFontRef* ref);
  CQZFlashManager* GetFlashManager() const { return m_flash; }
  // The pane's page and its template, when the pane shows a page.
  const tagQZIPageSymbol* GetPage() const;
  // Draws on the window's buffer outside painting and shows those cells now.
  void DrawCellsNow(int row, int column, int count, const char* text, BOOL flash);
  void OnFlashEnd(const struct QZFlashInfo* info);

  QZFontParam m_font{};
  std::int32_t m_lineSpacing = 0;
  platform::COLORREF m_textColour = 0;
  platform::COLORREF m_bkColour = 0;
  platform::COLORREF m_flashColour = 0;
  std::int32_t m_totalColumns = 0;
  std::int32_t m_totalRows = 0;
  std::int32_t m_cellWidth = 1;
  std::int32_t m_cellHeight = 1;
  BOOL m_horzBar = FALSE;
  BOOL m_vertBar = FALSE;

 private:
  // Runs of template colour from `column` for `count` bytes; FALSE when the
  // row takes no template colours.
  bool DrawTemplateRuns(platform::CDC* dc, int row, int column, int count, int x, int y, const char* text);
  int LargestPos(int bar) const;

  platform::Point m_pos{0, 0};  // the bars' positions as the pane set them
  platform::CWnd m_wnd;
  CQZFlashManager* m_flash = nullptr;
  CQZGdiManager* m_gdi = nullptr;
};
