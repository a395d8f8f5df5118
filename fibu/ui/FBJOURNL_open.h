#pragma once
// The windows and prints the journal hands over to that are built into this program,
// by the names FBJOURNL::Targets() knows them by. The journal starts with these; tests
// may replace any of them.
#include "FBJOURNL.h"

#include <map>

std::map<QString, FBJOURNL::Opener> JournalOpeners();
