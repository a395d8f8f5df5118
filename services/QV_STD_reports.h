#pragma once
// What QV_STD::FileDamaged and FileValueOutOfRange told is kept so that each is told
// once; a data folder made anew under the same path (the fuzz frame's, for each input)
// forgets it, so that its files are told as new ones.

namespace QV_STD {

void FileReportsForget();

} // namespace QV_STD
