#include "scenes/combo.h"

std::array<ComboRecord, 3> gComboRecords{};
int32_t gSelectedCombo = 0;
int32_t gComboRecordState = 0;
int32_t gComboPlayRequest = 0;
int32_t gComboMenuState = 0;
