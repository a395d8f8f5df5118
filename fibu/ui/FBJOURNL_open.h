#pragma once
// The windows the journal fills from its own parameters, and its prints and exports.
// The journal starts with these; tests may replace any of them.
#include "FBJOURNL.h"

#include <map>

std::map<Windows::Target, FBJOURNL::Opener> JournalOpeners();
std::map<FBJOURNL::Routine, FBJOURNL::Opener> JournalRoutines();
