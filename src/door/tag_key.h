// Tagging: the caller marks archives of the file page on screen (filePage)
// by their letters for a later download. A tag is accepted only while the
// page's time total stays within the minutes left and requestedBytes within
// byteLimit; at most 28 archives are tagged (tag_store.h).
#pragma once

#include <string>

#include "door/door.h"

namespace kesl::door {

// Appends one tag to the node directory's TAGED.NUM and TAGED.LST. With 28
// tags already there it is refused ("Maximum number" message) and false
// comes back. Either way cdListDir is current afterwards.
bool AddTag(Door& door, const std::string& dirPath, const std::string& name, const std::string& size,
            const std::string& minutes);

// The place of the file page the caller picked, and the letter it had.
struct PagePick {
  int place = 0;  // from 1; 0 when no place holds the letter
  std::string letter;
};

// Asks for a page letter ("Enter LETTER ... : ", row 21); the place holding
// it (a tagged "<" never does) is marked "<" in magenta at row place + 3,
// col 14, and on a page of search results dirPath becomes the drive root +
// the entry's own path. Used by tagging and the archive view.
PagePick PickPageArchive(Door& door);

// Erases the letter prompt (row 21, col 3 to 79).
void EraseLetterPrompt(Door& door);

// Key T of the file menu: one archive of the page tagged. pageMinutes is the
// menu run's time total of the page. A refused tag (time, bytes, 28 tags,
// or a listed name that is no plain DOS name, reported as a missing file)
// leaves the place's letter, pageMinutes and requestedBytes as they were.
void TagPageArchive(Door& door, float& pageMinutes);

}  // namespace kesl::door
