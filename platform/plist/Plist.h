#pragma once

// Property lists: the value type, reading (XML and binary), writing (XML),
// atomic file replacement and the three-way merge of dictionaries.
#include "platform/plist/AtomicWrite.h"
#include "platform/plist/Merge.h"
#include "platform/plist/Reader.h"
#include "platform/plist/Value.h"
#include "platform/plist/Writer.h"
