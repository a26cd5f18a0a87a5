#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "folvane/qzdffile.h"
#include "platform/export.h"

namespace tessary {

// Item-name prefixes of the symbol file, one per kind.
inline constexpr std::string_view kPagePrefix = "P_";
inline constexpr std::string_view kPageGroupPrefix = "G_";
inline constexpr std::string_view kTemplatePrefix = "T_";
inline constexpr std::string_view kSlotsPrefix = "A_";
inline constexpr std::string_view kExchangePrefix = "E_";
inline constexpr std::string_view kQuotePrefix = "Q_";

}  // namespace tessary

// The symbol file "WqSymbol": one named item per symbol, the name carrying
// the kind (a two-character prefix) and the key.
class QZ_EXPORT CSymbolFile : public CQZDFFile {
 public:
  static constexpr const char* kFileName = "WqSymbol";

  // The only writer; items are not rounded up.
  BOOL OpenIn(std::string_view folder);
  // Packs the file when items were removed.
  void CloseFile();
  bool IsOpen() const { return static_cast<bool>(*this); }

  // Fails when the item exists.
  BOOL CreateItem(std::string_view prefix, std::string_view key, const void* data, int size);
  // The extra part follows the data; skipped when null or not positive.
  BOOL CreateItemEx(std::string_view prefix, std::string_view key, const void* data, int size, const void* extra,
                    int extraSize);
  // Fail when the item is missing. A longer item keeps its length.
  BOOL SaveItem(std::string_view prefix, std::string_view key, const void* data, int size);
  BOOL SaveItemEx(std::string_view prefix, std::string_view key, const void* data, int size, const void* extra,
                  int extraSize);
  // The data must be there whole; what the item lacks of the extra part reads as zeros.
  BOOL ReadItem(std::string_view prefix, std::string_view key, void* data, int size);
  BOOL ReadItemEx(std::string_view prefix, std::string_view key, void* data, int size, void* extra, int extraSize);
  // -1 when the item is missing.
  int ItemLength(std::string_view prefix, std::string_view key);
  BOOL RemoveItem(std::string_view prefix, std::string_view key);
  // Removes the first item, in the container's order, whose name begins with prefix + key.
  BOOL RemoveItemByPrefix(std::string_view prefix, std::string_view key);

  int CountItems(std::string_view prefix);
  // Per item of the kind, up to `count`: an entry of `entrySize` bytes,
  // blank-filled, then the name without its prefix, cut to the entry.
  std::vector<char> ListItems(std::string_view prefix, int count, int entrySize);

  const std::string& GetPath() const { return m_strPath; }
  bool ItemsRemoved() const { return m_bItemsRemoved != 0; }

 private:
  BOOL WriteParts(std::string_view prefix, std::string_view key, bool create, const void* data, int size,
                  const void* extra, int extraSize);

  std::string m_strPath;
  std::int32_t m_bItemsRemoved = 0;
};
