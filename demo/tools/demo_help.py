"""The ten help pages of the main menu's H key, one per menu function.

A page is at most 20 lines, so that the door's "Press [ANY KEY]" line still
fits on the screen below it. Lines may carry "@X" color codes; in the texts
below, {K} marks a key (white) and {/} goes back to the text color.
"""

WIDTH = 79


def page(title, body):
    bar = f" KESL Help  ·  {title}"
    lines = ["@X07@CLS@@X4F" + bar.ljust(WIDTH) + "@X07", ""]
    for line in body:
        lines.append("@X07" + line.replace("{K}", "@X0F").replace("{/}", "@X07") if line else "")
    lines.append("")
    if len(lines) > 20:
        raise ValueError(f"help page {title!r} is longer than 20 lines")
    return lines


PAGES = {
    "SELECT.HLP": page("S - Select a CD-ROM disc", [
        "The catalogue lists every disc of this board with its number, its name",
        "and its status:",
        "",
        "   @X02DL@X07  on-line: the disc is in a drive, you may browse and download.",
        "   @X0CRL@X07  off-line: browse its lists and ask for its files with {K}F{/}.",
        "",
        "Type the number of a disc and press {K}Enter{/}. The disc stays chosen until",
        "you pick another one; {K}C{/}, {K}G{/} and {K}T{/} work on the chosen disc.",
        "",
        "{K}M{/} or a plain {K}Enter{/} keeps the disc you had before. The sysop may keep",
        "single callers away from a disc; the door then tells you so.",
    ]),
    "CHOOSE.HLP": page("C - Choose a directory and its files", [
        "First the directories of the chosen disc appear, 28 to a page. Type the",
        "number of one and press {K}Enter{/}; a plain {K}Enter{/} shows the next page.",
        "",
        "Then its files appear, 14 to a page, each with a white letter. After each",
        "page these keys work:",
        "",
        "   {K}T{/}  tag a file: type its letter; it is marked with <",
        "   {K}V{/}  view the tagged files; type a number to take one off the list",
        "   {K}D{/}  download all tagged files by Zmodem",
        "   {K}Z{/}  show what is inside an archive",
        "   {K}M{/}  back to the main menu     {K}Enter{/}  the next page",
        "",
        "A tag is taken only when it fits your time and your download allowance.",
        "Up to 28 files can be tagged; they stay tagged across pages.",
    ]),
    "OFFLIN.HLP": page("F - Off-line file requests", [
        "Discs marked @X0CRL@X07 are not in a drive right now, but you may ask for",
        "their files. Press {K}F{/}, answer {K}Y{/}, pick an off-line disc, a directory",
        "and press {K}T{/} and a letter for each file you want.",
        "",
        "\"More Requests ?\" lets you go on with another disc; {K}N{/} ends the request.",
        "The sysop puts the disc in a drive later and copies your files to the",
        "board's hard disk; you get a message when they are ready.",
        "",
        "At your next call press {K}F{/} again: the door offers the waiting files",
        "for download. Answering {K}N{/} there deletes them.",
        "",
        "Requests count against your download allowance like tagged files.",
    ]),
    "GLOBDL.HLP": page("G - Global download by file name", [
        "You know the names of the archives you want, but not where they are?",
        "Global download finds them for you on the chosen disc.",
        "",
        "Type one file name after the other (for example {K}GALAXIA.ZIP{/}), each",
        "followed by {K}Enter{/}. A plain {K}Enter{/} starts the search: every directory",
        "of the disc is searched in turn, and the first file found by each name",
        "is sent to you by Zmodem.",
        "",
        "Files that do not fit your time or your download allowance stop the",
        "global download. It needs a security level the sysop set for it.",
    ]),
    "TXTSRC.HLP": page("T - Text search in descriptions", [
        "Type up to 8 characters, for example {K}CHESS{/} or {K}VGA{/}, and press {K}Enter{/}.",
        "The door searches the file lists of every directory of the chosen disc;",
        "capitals and small letters count the same.",
        "",
        "The files found appear 14 to a page with their letters, just like a",
        "directory listing: tag them with {K}T{/}, look inside with {K}Z{/} and download",
        "them with {K}D{/}. {K}M{/} ends the search.",
        "",
        "A plain {K}Enter{/} at the search prompt goes back to the main menu.",
    ]),
    "HELPON.HLP": page("H - Help", [
        "After {K}H{/}, press the key of the function you want to read about:",
        "",
        "   {K}S{/}  Select a CD-ROM disc           {K}G{/}  Global download by file name",
        "   {K}C{/}  Choose a directory and files   {K}T{/}  Text search in descriptions",
        "   {K}F{/}  Off-line file requests         {K}L{/}  Last ten callers",
        "   {K}U{/}  Your user statistics           {K}P{/}  Page the sysop",
        "   {K}H{/}  This page                      {K}R{/}  Return to the BBS",
        "",
        "{K}M{/} or a plain {K}Enter{/} goes back to the main menu.",
    ]),
    "PAGSYS.HLP": page("P - Page the sysop", [
        "Rings the bell at the sysop's console for 30 seconds.",
        "",
        "When the sysop is there, a chat window opens on your screen and you can",
        "type to each other; the time of the chat is given back to you.",
        "",
        "When nobody answers, try again later or leave a message on the board.",
    ]),
    "LSTCLL.HLP": page("L - Last ten callers", [
        "Shows who called the door before you: for each of the last ten calls",
        "the node, the date, the time and the caller's name, oldest first.",
        "",
        "Press {K}M{/} to go back to the main menu.",
    ]),
    "USRSTA.HLP": page("U - Your user statistics", [
        "Shows what the door knows about this call:",
        "",
        "   your name and security level, the time the door started and the",
        "   minutes you have left, the bytes you may still download, and the",
        "   node, COM port, network mode and speeds of your line.",
        "",
        "Your download allowance grows with your security level; tagged files",
        "and requests are taken off it.",
        "",
        "Press {K}Enter{/} to go back to the main menu.",
    ]),
    "RETBBS.HLP": page("R - Return to the BBS", [
        "Ends the door and takes you back to the board.",
        "",
        "Your time used is handed back to the board, and the sysop is told about",
        "every off-line request that waits to be served.",
        "",
        "Thank you for calling. See you soon!",
    ]),
}


def pages():
    return PAGES
