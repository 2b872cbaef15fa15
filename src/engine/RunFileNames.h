#pragma once
// Names of the files a run keeps beside a map: they begin with the map's own
// name, cut short and made unique again by a hash where the map's name leaves
// too little room within the longest file name.

#include <cstddef>
#include <string>

// The path that the names of a run's files beside the map at `mapPath`
// begin with: `mapPath` itself when its file name leaves `room` bytes for
// what follows, otherwise its name cut short with a hash of the whole name.
std::string RunFileStem(const std::string& mapPath, std::size_t room);
