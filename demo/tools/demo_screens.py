"""The demo board's screen files, drawn around the places the door draws into.

Every screen has the same head: a double frame with a red title bar on row 2
(the door writes disc names, titles and search counts into that bar in its own
red-backed colors). Below the head, each screen keeps the door's places
blank: the `place()` calls list them, and the canvas refuses art over them.
"""

from screen_canvas import (BLACK, CYAN, GREEN, DARKGRAY, LIGHTCYAN, LIGHTGRAY, LIGHTRED, RED,
                           WHITE, YELLOW, Canvas, attr)

FRAME = attr(RED)
BAR = attr(WHITE, RED)
BAR_DIM = attr(YELLOW, RED)
HEAD = attr(YELLOW)
LABEL = attr(LIGHTGRAY)
NOTE = attr(DARKGRAY)
BUTTON = attr(WHITE, RED)
VALUE_FIELD = attr(BLACK, LIGHTGRAY)

DOOR = "KESL CD-ROM Door v1.2b"


def head(cv, title, closed=False, right=DOOR):
    """Rows 1-3: the frame's top, the title bar, and a divider (or the frame's bottom)."""
    cv.put(1, 1, "╔" + "═" * 77 + "╗", FRAME)
    cv.put(2, 1, "║", FRAME)
    cv.fill(2, 2, 77, BAR)
    cv.put(2, 4, title, BAR)
    cv.right(2, 76, right, BAR_DIM)
    cv.put(2, 79, "║", FRAME)
    cv.put(3, 1, ("╚" + "═" * 77 + "╝") if closed else ("╠" + "═" * 77 + "╣"), FRAME)


def sides(cv, top, bottom, inner=()):
    for row in range(top, bottom + 1):
        cv.put(row, 1, "║", FRAME)
        cv.put(row, 79, "║", FRAME)
        for col in inner:
            cv.put(row, col, "│", FRAME)


def bottom(cv, row, inner=()):
    cv.put(row, 1, "╚" + "═" * 77 + "╝", FRAME)
    for col in inner:
        cv.put(row, col, "╧", FRAME)


def rule(cv, row):
    """An open footer: a thin line across, the rows below stay the door's."""
    cv.put(row, 1, "─" * 79, FRAME)


def key_legend(cv, row, col, keys):
    """Keys as [K]word pieces: the bracketed letter bright, the word plain."""
    for i, (key, word) in enumerate(keys):
        col = cv.spans(row, col, [("[", NOTE), (key, attr(WHITE)), ("]", NOTE), (word, LABEL)])
        if i < len(keys) - 1:
            col += 1
    return col


# --- The main menu -----------------------------------------------------------

LETTERS = {
    "K": ["XX..XX", "XX.XX.", "XXXX..", "XXXX..", "XX.XX.", "XX..XX"],
    "E": ["XXXXXX", "XX....", "XXXXX.", "XX....", "XX....", "XXXXXX"],
    "S": [".XXXXX", "XX....", ".XXXX.", "....XX", "....XX", "XXXXX."],
    "L": ["XX....", "XX....", "XX....", "XX....", "XX....", "XXXXXX"],
}


def half_blocks(pixels):
    """Pixel rows, two to a text row, as half-block characters."""
    rows = []
    for top, low in zip(pixels[0::2], pixels[1::2]):
        rows.append("".join({(True, True): "█", (True, False): "▀", (False, True): "▄",
                             (False, False): " "}[(a == "X", b == "X")] for a, b in zip(top, low)))
    return rows


def logo_rows(word):
    pixels = ["" for _ in range(6)]
    for letter in word:
        for i, row in enumerate(LETTERS[letter]):
            pixels[i] += row + ".."
    return half_blocks(pixels)


MENU = [
    (("S", "Select a CD-ROM disc"), ("G", "Global download by file name")),
    (("C", "Choose a directory and files"), ("T", "Text search in descriptions")),
    (("F", "Off-line file requests"), ("L", "Last ten callers")),
    (("U", "Your user statistics"), ("P", "Page the sysop")),
    (("H", "Help on every function"), ("R", "Return to the BBS")),
]


def main_menu():
    cv = Canvas()
    cv.box(1, 1, 12, 79, FRAME)
    for i, (row, color) in enumerate(zip(logo_rows("KESL"), (YELLOW, LIGHTRED, RED))):
        cv.put(2 + i, 5, row.rstrip(), attr(color))
    cv.put(2, 40, "C D - R O M    F I L E    D O O R", attr(WHITE))
    cv.put(3, 40, "browse · tag · download · request", attr(LIGHTCYAN))
    cv.put(4, 40, "the CD-ROM library of this board", NOTE)
    cv.divider(5, 1, 79, FRAME)
    cv.center(5, " MAIN MENU ", HEAD)
    for i, (left, right) in enumerate(MENU):
        for col, (key, text) in ((5, left), (42, right)):
            cv.spans(7 + i, col, [("[", FRAME), (key, attr(YELLOW)), ("]", FRAME), ("  " + text, LABEL)])
    cv.put(13, 3, "Welcome,", NOTE)
    cv.tail(13, " @X0F@FIRST@@X08 - H explains every key, R takes you back to the board.")
    cv.put(14, 3, "Your choice:", HEAD)
    cv.place(14, 15, 3)  # the key prompt
    cv.place(14, 62, 17)  # "< N min. left >"
    for row in range(15, 23):  # messages, prompts of F and G, the help topic prompt
        cv.place(row, 2, 77)
    return cv


# --- CD check -----------------------------------------------------------------

DISC_PIXELS = [
    "....XXXX....",
    "..XXXXXXXX..",
    ".XXXXXXXXXX.",
    ".XXXXXXXXXX.",
    "XXXXX..XXXXX",
    "XXXX....XXXX",
    "XXXX....XXXX",
    "XXXXX..XXXXX",
    ".XXXXXXXXXX.",
    ".XXXXXXXXXX.",
    "..XXXXXXXX..",
    "....XXXX....",
]


def cd_check():
    cv = Canvas()
    head(cv, "Checking the CD-ROM drives", closed=True)
    for i, row in enumerate(half_blocks(DISC_PIXELS)):
        cv.put(6 + i, 14, row, attr(LIGHTCYAN if i < 3 else CYAN))
    text = [
        ("One moment, please.", attr(WHITE)),
        ("", LABEL),
        ("The door is checking which discs are", LABEL),
        ("in the CD-ROM drives right now.", LABEL),
        ("", LABEL),
        ("Discs it finds are on-line (DL);", LABEL),
        ("the others you may request (RL).", LABEL),
    ]
    for i, (line, a) in enumerate(text):
        cv.put(6 + i, 36, line, a)
    cv.box(5, 6, 14, 74, FRAME, "single")
    return cv


# --- CD list ------------------------------------------------------------------

def cd_list():
    cv = Canvas()
    head(cv, "The CD-ROM catalogue")
    columns = ((4, 9, 25), (28, 33, 50), (53, 58, 75))
    for number, name, status in columns:
        cv.put(3, number - 1, " No ", HEAD)
        cv.put(3, name - 1, " Disc ", HEAD)
        cv.put(3, status - 1, " St", HEAD)
    sides(cv, 4, 17, inner=(27, 52))
    for col in (27, 52):
        cv.put(3, col, "╤", FRAME)
    bottom(cv, 18, inner=(27, 52))
    for row in range(4, 18):
        for number, name, status in columns:
            cv.place(row, number, 3)
            cv.place(row, name, status - name - 1)
            cv.place(row, status, 2)
    cv.right(19, 32, "Number of a disc, M = menu:", HEAD)
    cv.place(19, 34, 3)
    cv.spans(19, 47, [("DL", attr(GREEN)), (" on-line     ", LABEL), ("RL", attr(LIGHTRED)), (" off-line", LABEL)])
    cv.place(21, 3, 76)  # choice messages
    return cv


# --- Directory list -------------------------------------------------------------

def cd_dirs():
    cv = Canvas()
    head(cv, "Directories of")
    cv.place(2, 23, 30, background=RED)  # the disc's name
    for number, title in ((5, 11), (41, 47)):
        cv.put(3, number - 1, " No ", HEAD)
        cv.put(3, title - 1, " Directory ", HEAD)
        for row in range(4, 18):
            cv.place(row, number, 3)
            cv.place(row, title, 28)
    cv.put(3, 40, "╤", FRAME)
    sides(cv, 4, 17, inner=(40,))
    bottom(cv, 18, inner=(40,))
    cv.right(19, 55, "Directory number, Enter = next page, M = menu:", HEAD)
    cv.place(19, 57, 4)
    cv.place(20, 3, 76)  # page notice, "<End of List>"
    cv.place(21, 3, 76)
    return cv


# --- File lists -------------------------------------------------------------------

def file_list(request_mode):
    cv = Canvas()
    head(cv, "Directory:", closed=True, right="OFF-LINE REQUEST" if request_mode else DOOR)
    cv.place(2, 15, 38, background=RED)  # the title; the search's counters
    # column heads in the frame's bottom line, over the door's columns
    for col, text in ((2, " Filename "), (17, " Size "), (23, " Date "), (33, " Description ")):
        cv.put(3, col, text, HEAD)
    for row in range(4, 18):
        cv.place(row, 1, 79)
    rule(cv, 18)
    if request_mode:
        cv.place(19, 3, 18)  # "More Requests ? "
        key_legend(cv, 19, 21, [("T", "Request"), ("Z", "ip"), ("M", "enu")])
        cv.put(19, 45, "Enter=more", NOTE)
    else:
        key_legend(cv, 19, 3, [("T", "ag"), ("V", "iew tags"), ("D", "ownload"), ("Z", "ip"), ("M", "enu")])
        cv.put(19, 45, "Enter=more", NOTE)
    cv.put(19, 55, "»", HEAD)
    cv.place(19, 57, 22)  # the key, "< N min. left >", "<End of Search>"
    for row in (20, 21, 22):  # notices, letter prompt and messages, refusals
        cv.place(row, 2, 77)
    return cv


# --- Tag list -----------------------------------------------------------------------

def tag_list():
    cv = Canvas()
    head(cv, "Your tagged files")
    for number, place in ((6, 11), (42, 47)):
        cv.put(3, number - 1, " No ", HEAD)
        cv.put(3, place - 1, " File ", HEAD)
        cv.put(3, place + 15, "Size", HEAD)
        cv.put(3, place + 23, "Min", HEAD)
    cv.put(3, 40, "╤", FRAME)
    sides(cv, 4, 17, inner=(40,))
    bottom(cv, 18, inner=(40,))
    for k in range(1, 29):
        row, number, place = (k + 3, 6, 11) if k <= 14 else (k - 11, 42, 47)
        cv.put(row, number, f"{k:>2}.", attr(CYAN))
        cv.place(row, place, 28)
    cv.right(19, 55, "Number of a tag to remove it, G = go back:", HEAD)
    cv.place(19, 57, 3)
    cv.place(20, 3, 76)  # the totals
    cv.place(21, 3, 76)
    return cv


# --- Last callers ---------------------------------------------------------------------

def last_callers():
    cv = Canvas()
    head(cv, "The last ten callers")
    for col, text in ((20, " Date "), (32, " Time "), (42, " Caller ")):
        cv.put(3, col, text, HEAD)
    sides(cv, 4, 13)
    bottom(cv, 14)
    for k in range(1, 11):
        cv.put(k + 3, 6, f"{k:>2}.", attr(CYAN))
        cv.place(k + 3, 11, 58)
    cv.spans(15, 3, [("[", NOTE), ("M", attr(WHITE)), ("]", NOTE), ("enu:", HEAD)])
    cv.place(15, 12, 2)
    cv.place(15, 62, 17)
    return cv


# --- Caller statistics -------------------------------------------------------------------

STATISTICS = [
    ("Your name", "Node"),
    ("Security level", "COM port"),
    ("Door started at", "Network"),
    ("Minutes left", "Connect"),
    ("Bytes you may download", "Locked at"),
]


def statistics():
    cv = Canvas()
    head(cv, "Your statistics for this call", closed=True)
    cv.box(5, 1, 11, 79, FRAME)
    cv.put(5, 4, " Caller ", HEAD)
    cv.put(5, 57, " Line ", HEAD)
    cv.put(5, 56, "╤", FRAME)
    cv.put(11, 56, "╧", FRAME)
    for i, (left, right) in enumerate(STATISTICS):
        row = 6 + i
        cv.put(row, 4, (left + " ").ljust(23, "."), LABEL)
        cv.fill(row, 29, 26, VALUE_FIELD)
        cv.put(row, 56, "│", FRAME)
        cv.put(row, 58, (right + " ").ljust(11, "."), LABEL)
        cv.fill(row, 71, 7, VALUE_FIELD)
        cv.place(row, 29, 26, background=LIGHTGRAY)
        cv.place(row, 71, 7, background=LIGHTGRAY)
    cv.spans(13, 2, [("[", NOTE), ("Enter", attr(WHITE)), ("]", NOTE)])
    cv.place(13, 10, 1)
    cv.put(13, 12, "takes you back to the main menu", NOTE)
    return cv


def screens():
    """File name -> bytes of every screen file of the demo board."""
    menu = main_menu().encode()
    return {
        "KESLMAIN.ANS": menu,
        "CDCHECK.ANS": cd_check().encode(),
        "CDLIST.ANS": cd_list().encode(),
        "CDDIRS.ANS": cd_dirs().encode(),
        "FILEDESC.ANS": file_list(request_mode=False).encode(),
        "FILEREQ.ANS": file_list(request_mode=True).encode(),
        "TFILES.ANS": tag_list().encode(),
        "LAST10C.ANS": last_callers().encode(),
        "KESLST.ANS": statistics().encode(),
    }
