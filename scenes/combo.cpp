#include "scenes/combo.h"

#include "platform/sjis.h"

std::array<ComboRecord, 3> gComboRecords{};
int32_t gSelectedCombo = 0;
int32_t gComboRecordState = 0;
int32_t gComboPlayRequest = 0;
int32_t gComboMenuState = 0;

std::string_view ComboName(const ComboRecord& record) {
  const char* bytes = reinterpret_cast<const char*>(record.name);
  constexpr size_t kSize = sizeof record.name;
  size_t n = 0;
  // MENDED: a name without a zero ends at the field's end, and a lead byte without its second
  // byte is not drawn.
  while (n < kSize && bytes[n] != '\0') {
    if (!plat::IsSjisLeadByte(static_cast<uint8_t>(bytes[n]))) {
      ++n;
      continue;
    }
    if (n + 1 >= kSize || bytes[n + 1] == '\0') break;
    n += 2;
  }
  return std::string_view(bytes, n);
}
