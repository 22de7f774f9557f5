// Key Z of the file menu: the contents of one archive of the page.
#pragma once

#include "door/door.h"

namespace kesl::door {

// Asks for the letter of one archive of the page, lists it with the archive
// lister into VZIP.DAT in the node directory and shows the listing page by
// page. A lister that fails (a damaged archive) shows only a message; its
// errors go to the error log.
void ViewArchive(Door& door);

}  // namespace kesl::door
