// The tag list view (key V of the file menu): the caller's tags drawn into
// the screen file TFILES.ANS, 14 to a column, with the bytes and minutes
// they total, and tags deleted by their numbers until the caller's G.
#pragma once

#include "door/door.h"

namespace kesl::door {

// false, after "Sorry, seems to be no Taged Files here... ", when the node
// directory holds no TAGED.LST; otherwise the view runs until G and true
// comes back, with the node directory current. Deleting a tag leaves
// requestedBytes as it is.
bool ShowTagList(Door& door);

// Tag v of count taken out: the tags after it move one place down, record
// count is blanked and TAGED.NUM holds count - 1.
void DeleteTag(Door& door, int v, int count);

}  // namespace kesl::door
