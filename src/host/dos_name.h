// Names read from data (a list or index file, a request or waiting list,
// DL.LST, the caller's typing) stand for one entry of a known directory.
// Before such a name is joined to its directory it must be a plain DOS file
// name, so that the path built from it cannot lead anywhere else: no other
// directory ("\", "/", ":", ".."), no second word or redirection for a
// command line (a blank, ">", "<", "|"). A name that is not plain names no
// file at all: its reader treats it as a file that does not exist.
#pragma once

#include <string>
#include <string_view>

namespace kesl::host {

// True for a name that can only stand for an entry of the directory it is
// joined to: not empty, not ".", no ".." anywhere, none of \ / : > < |
// or a blank, no control character.
bool IsPlainDosName(std::string_view name);

// True when `path` (a DOS path such as "E:\GAMES\ARCADE" or "#:\GAMES",
// or a path below a directory such as "GAMES\ARCADE") leads only downwards
// from its root: after an optional drive ("E:") and root ("\"), every
// component between the separators "\" and "/" is a plain DOS name. An
// empty path and a drive root alone ("E:\") are plain too.
bool IsPlainDosPath(std::string_view path);

// directory + "\" + name when name is a plain DOS name; "" (a path that
// names no file) otherwise.
std::string JoinPlainName(std::string_view directory, std::string_view name);

// True when `path` lies directly in `directory`: both are host paths as
// the path resolver gives them (absolute, "/" between components, no "."
// or ".." left), and path is directory + "/" + one more component.
bool LiesDirectlyIn(std::string_view path, std::string_view directory);

// True when `path` is `directory` itself or lies anywhere below it (host
// paths as for LiesDirectlyIn).
bool LiesWithin(std::string_view path, std::string_view directory);

}  // namespace kesl::host
