// The fixed storage of the scan, set up once for the whole run: the screening
// table and the working lists of the classification (about 1 MB in all).
#pragma once

#include "classify/screen_table.h"
#include "classify/work_lists.h"

namespace hladiny {

struct ScanStorage {
    ScreenTable table;
    WorkLists lists;
};

}  // namespace hladiny
