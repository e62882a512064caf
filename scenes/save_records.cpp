#include "scenes/save_records.h"

PlayerStatus gPlayerStatus{};
