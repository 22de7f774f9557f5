"""A screen file drawn on a grid of cells and written in the door's color codes.

The door shows a screen file line by line through its color-code interpreter
("@X" + background and foreground hex digits) and ends every line with CR LF,
so a file of more than 22 lines would scroll the door's 23-row window. A
canvas is 22 rows of 79 cells (a character and a PC attribute); `place()`
marks a spot the door draws into, and `encode()` refuses to write a screen
whose art covers one. Text is given as Unicode and written in CP437.
"""

import re

ROWS = 22
COLS = 79

# PC color numbers
BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY = range(8)
DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE = range(8, 16)


def attr(fg, bg=BLACK):
    return bg << 4 | fg


PLAIN = attr(LIGHTGRAY)

BOX = {
    "double": dict(h="═", v="║", tl="╔", tr="╗", bl="╚", br="╝", lt="╠", rt="╣"),
    "single": dict(h="─", v="│", tl="┌", tr="┐", bl="└", br="┘", lt="├", rt="┤"),
}


class Canvas:
    def __init__(self):
        self.cells = [[(" ", PLAIN) for _ in range(COLS)] for _ in range(ROWS)]
        self.places = []  # (row, col, width, background) the door draws into
        self.tails = {}  # row -> coded text written after the row's art (macros)

    def put(self, row, col, text, a=PLAIN):
        """Writes text from row, col (1-based) in attribute a."""
        for i, ch in enumerate(text):
            c = col + i
            if not (1 <= row <= ROWS and 1 <= c <= COLS):
                raise ValueError(f"text {text!r} leaves the screen at row {row}, col {c}")
            if ch == "@":
                raise ValueError("'@' would start a macro: " + text)
            self.cells[row - 1][c - 1] = (ch, a)

    def fill(self, row, col, width, a, ch=" "):
        self.put(row, col, ch * width, a)

    def right(self, row, last_col, text, a=PLAIN):
        """Writes text so that it ends at last_col."""
        self.put(row, last_col - len(text) + 1, text, a)

    def center(self, row, text, a=PLAIN, left=1, right=COLS):
        self.put(row, left + (right - left + 1 - len(text)) // 2, text, a)

    def spans(self, row, col, pieces):
        """Writes (text, attribute) pieces one after another."""
        for text, a in pieces:
            self.put(row, col, text, a)
            col += len(text)
        return col

    def box(self, top, left, bottom, right, a, style="double"):
        b = BOX[style]
        self.put(top, left, b["tl"] + b["h"] * (right - left - 1) + b["tr"], a)
        for row in range(top + 1, bottom):
            self.put(row, left, b["v"], a)
            self.put(row, right, b["v"], a)
        self.put(bottom, left, b["bl"] + b["h"] * (right - left - 1) + b["br"], a)

    def divider(self, row, left, right, a, ends="╠╣", line="═"):
        self.put(row, left, ends[0] + line * (right - left - 1) + ends[1], a)

    def tail(self, row, coded):
        """Coded text (color codes, macros) after the art of a row; nothing
        may stand to its right, since a macro's width is not known."""
        self.tails[row] = coded

    def place(self, row, col, width, background=BLACK):
        """A spot the door draws into: it must stay blank in the art."""
        self.places.append((row, col, width, background))

    def check_places(self):
        for row, col, width, background in self.places:
            for c in range(col, col + width):
                ch, a = self.cells[row - 1][c - 1]
                if ch != " " or a >> 4 != background:
                    raise ValueError(f"art covers the door's place at row {row}, col {c}")

    def encode(self):
        """The screen file: CP437 bytes, "@X" color codes, CR LF line ends.

        The first line clears the screen (the door shows most screens over the
        one before); a line that leaves a background color set, and the file
        itself, end in light gray on black.
        """
        self.check_places()
        lines = []
        current = PLAIN
        for r, row in enumerate(self.cells):
            last = COLS  # trailing blanks on black are left out
            while last > 0 and row[last - 1][0] == " " and row[last - 1][1] >> 4 == BLACK:
                last -= 1
            out = "@X07@CLS@" if r == 0 else ""
            for ch, a in row[:last]:
                if a != current and not (ch == " " and a >> 4 == current >> 4):
                    out += "@X%X%X" % (a >> 4, a & 15)
                    current = a
                out += ch
            if r + 1 in self.tails:
                out += self.tails[r + 1]
                current = None
            if current is None or current >> 4 != BLACK:
                out += "@X07"
                current = PLAIN
            lines.append(out)
        while len(lines) > 1 and lines[-1] == "":
            lines.pop()
        if current != PLAIN and not lines[-1].endswith("@X07"):
            lines[-1] += "@X07"
        return ("\r\n".join(lines) + "\r\n").encode("cp437")


def text_file(lines):
    """A text file (help pages, settings): CP437 with CR LF line ends."""
    for line in lines:
        if len(re.sub(r"@X[0-9A-Fa-f]{2}|@[A-Z]+@", "", line)) > COLS:
            raise ValueError(f"line longer than {COLS} characters: {line!r}")
    return ("\r\n".join(lines) + "\r\n").encode("cp437")
