#!/usr/bin/env python3
"""Writes the bundled demo board into demo/ from the tables beside this file.

    demo/tools/make_demo.py                      # archives, lists, index files, settings, screens, help
    demo/tools/make_demo.py --kesl-cd build/bin/kesl_cd   # ... and recompute the CD numbers

The disc trees, the list files and the index files come from
demo_catalogue.py, the screen files from demo_screens.py and the help pages
from demo_help.py. Archives are made with `zip -X` from texts with fixed
times, so a second run writes the same bytes. The CD numbers depend on the
fixed times that scripts/demo.sh stamps on its scratch copy; --kesl-cd
prepares such a copy, asks kesl_cd for every disc and writes the numbers
into the index headers; without it, the numbers the index headers already
carry are kept.
"""

import argparse
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

import demo_catalogue as catalogue
import demo_help
import demo_screens
from screen_canvas import text_file

TOOLS = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.dirname(TOOLS)
REPO = os.path.dirname(DEMO)
WORK = "board/KESL"


def write(relative, data):
    path = os.path.join(DEMO, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def dos_text(lines):
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def list_date_time(date):
    month, day, year = (int(x) for x in date.split("-"))
    return datetime.datetime(1900 + year if year >= 80 else 2000 + year, month, day, 12, 0)


def archive_bytes(disc, archive):
    """A small real ZIP archive: a FILE_ID.DIZ and a short text."""
    base = archive.name.split(".")[0]
    title = archive.description.split(" - ")[0]
    diz = [title, "", archive.description] + archive.more + ["", f"KESL demo disc {disc.name}"]
    doc = [
        title,
        "=" * len(title),
        "",
        archive.description + ".",
        *archive.more,
        "",
        f"This archive stands in for the program on the KESL demo disc {disc.name}:",
        "it holds only this text and a FILE_ID.DIZ, so that the demo board has",
        "real archives to list, tag, view and send.",
    ]
    stamp = list_date_time(archive.date).timestamp()
    with tempfile.TemporaryDirectory() as tmp:
        for name, lines in (("FILE_ID.DIZ", diz), (base + ".TXT", doc)):
            path = os.path.join(tmp, name)
            with open(path, "wb") as out:
                out.write(dos_text(lines))
            os.utime(path, (stamp, stamp))
        target = os.path.join(tmp, "OUT.ZIP")
        subprocess.run(["zip", "-X", "-q", "-j", target, os.path.join(tmp, "FILE_ID.DIZ"),
                        os.path.join(tmp, base + ".TXT")], check=True)
        with open(target, "rb") as zipped:
            return zipped.read()


def list_line(archive, size, layout):
    if len(archive.description) > 46:
        raise ValueError("description longer than 46 characters: " + archive.description)
    if layout == 1:  # size in columns 15-21, date 24-31
        line = f"{archive.name:<12}  {size:>7}  {archive.date:<8}  {archive.description}"
    else:  # size in columns 16-22, date 25-32
        line = f"{archive.name:<12}   {size:>7}  {archive.date:<8} {archive.description}"
    assert line[33:].startswith(archive.description)
    return line


def continuation_line(text):
    # shown under its entry; like every entry it must be 36 characters or more
    if not 36 <= len(text) <= 46:
        raise ValueError("continuation text must be 36 to 46 characters: " + text)
    return " " * 33 + text


def write_disc(disc, cd_number):
    index = [f"{disc.name}*{disc.kind}*{cd_number}*C:\\KESL\\LISTS"]
    if disc.readme:
        write(f"{disc.tree}/README.TXT", dos_text(disc.readme))
    for directory in disc.directories:
        if len(directory.title) > 28 or "," in directory.title:
            raise ValueError("title must be 28 characters at most, without comma: " + directory.title)
        index.append(f"{directory.list_file},{directory.path},{directory.title}")
        lines = list(directory.header or [])
        if directory.header:
            assert len(lines) == 6 and lines[3].startswith("-" * 12)
        for archive in directory.archives:
            data = archive_bytes(disc, archive)
            write(f"{disc.tree}/{directory.path.replace(chr(92), '/')}/{archive.name}", data)
            if archive.gap_before is not None:
                if len(archive.gap_before.strip()) >= 36:
                    raise ValueError("a gap line must be shorter than 36 characters")
                lines.append(archive.gap_before)
            lines.append(list_line(archive, len(data), directory.layout))
            lines.extend(continuation_line(text) for text in archive.more)
        write(f"{WORK}/LISTS/{directory.list_file}", dos_text(lines))
        if directory.description_file:
            write(f"{disc.tree}/{directory.path.replace(chr(92), '/')}/{directory.description_file}",
                  description_file(directory))
    write(f"{WORK}/{disc.index_file}", dos_text(index))


def description_file(directory):
    """The directory's FILES.BBS (names, descriptions, "|" continuation lines)
    or DESCRIPT.ION (lower-case names, one line each), as sysops keep them."""
    if directory.description_file == "FILES.BBS":
        lines = [f"--- {directory.title} ---"]
        for archive in directory.archives:
            lines.append(f"{archive.name:<12} {archive.description}")
            lines.extend(f"             | {text.strip()}" for text in archive.more)
        return dos_text(lines)
    return dos_text([f"{archive.name.lower()} {archive.description}" for archive in directory.archives])


def write_settings():
    cd_count = len(catalogue.DISCS)
    write(f"{WORK}/KESL.CFG", dos_text([
        "2", "D:\\", str(cd_count), "C:\\KESL", "0", "unused", "C:\\KESL\\COMMENT.TXT",
        "500", "20", "unused", "DOORS.LOG", "ERRORS.LOG", "10",
    ]))
    entries = []
    for disc in catalogue.DISCS:
        root, status = ("C:\\FILES\\", "DL") if disc.kind == "HD" else ("#:\\", "RL")
        entries.append(f"{root},{status},{disc.name},{disc.index_file},0,0")
    write(f"{WORK}/CDLIST.CFG", dos_text(entries))
    write(f"{WORK}/KESLDOOR.CFG", dos_text(["C:\\NODE1\\DOOR.SYS", "The KESL Demo Board", "Demo", "Sysop"]))
    write(f"{WORK}/KESLHOST.CFG", (
        "; Where the demo board's DOS drives live, relative to this file.\n"
        "; C: is the board's hard disk; D: is the CD-ROM drive, holding the GAMES disc.\n"
        "; Put another disc in the drive by pointing D: at ../../discs/UTILS: the\n"
        "; door's CD check then finds that disc on-line instead.\n"
        "; E: is a second CD drive holding an ISO image of the SOUNDS disc, read in\n"
        "; place (scripts/demo.sh makes it and publishes it with kesl_cd --publish).\n"
        "; F: is a drive that only the request server uses (the door checks D: and\n"
        "; E:): a request for the UTILS disc is served from it by kesl_frs.\n"
        "C:  ..\n"
        "D:  ../../discs/GAMES  cdrom\n"
        "E:  ../../discs/SOUNDS.ISO  cdrom\n"
        "F:  ../../discs/UTILS  cdrom\n"
        "; DIR shows file times in this zone: the CD numbers in the index files hold\n"
        "; in whatever zone the shell or service that starts a program is.\n"
        "TZ:  UTC\n").encode("ascii"))
    write(f"{WORK}/COMMENT.TXT", dos_text([
        "",
        "  Downloaded from THE KESL DEMO BOARD",
        "  CD-ROM libraries on-line - off-line discs on request",
        "  Served by the KESL CD-ROM Door v1.2b",
        "",
    ]))
    write(f"{WORK}/GAMES.BL", dos_text(["LEECH MCGRAW", "RATIO BREAKER"]))
    write("board/NODE1/DOOR.SYS", dos_text([
        "COM0:", "0", "8", "1", "N", "Y", "N", "Y", "Y", "DEMO CALLER", "SPRINGFIELD, USA",
        "555-010-0100", "555-010-0199", "DEMO", "20", "1", "01-15-2026", "3600", "60", "GR", "24", "N",
        "1", "1", "12-31-2026", "1", "Z", "0", "0", "0", "9999",
    ]))


def write_screens():
    for name, data in demo_screens.screens().items():
        write(f"{WORK}/{name}", data)
    for name, lines in demo_help.pages().items():
        write(f"{WORK}/{name}", text_file(lines))


def indexed_numbers():
    """The CD number of every disc as the header of its index file carries it
    (NAME*KIND*NUMBER*LIST DIRECTORY); 0 for a disc with no index file yet,
    until --kesl-cd computes it."""
    numbers = {}
    for disc in catalogue.DISCS:
        path = os.path.join(DEMO, WORK, disc.index_file)
        try:
            with open(path, encoding="cp437") as index:
                fields = index.readline().split("*")
            numbers[disc.name] = int(fields[2])
        except (OSError, IndexError, ValueError):
            numbers[disc.name] = 0
    return numbers


def cd_numbers(kesl_cd):
    """Asks kesl_cd for the number of every disc tree in a stamped scratch copy."""
    numbers = {}
    with tempfile.TemporaryDirectory() as tmp:
        scratch = os.path.join(tmp, "demo")
        subprocess.run([os.path.join(REPO, "scripts", "demo.sh"), "--prepare", scratch], check=True)
        work = os.path.join(scratch, WORK)
        for disc in catalogue.DISCS:
            if disc.kind == "HD":
                numbers[disc.name] = 0
                continue
            host_map = os.path.join(work, "CDHOST.CFG")
            with open(host_map, "w") as out:
                out.write(f"C: ..\nD: ../../{disc.tree} cdrom\n")
            env = dict(os.environ, KESL_HOST=host_map)
            result = subprocess.run([kesl_cd, "D:"], cwd=work, env=env, check=True, capture_output=True, text=True)
            numbers[disc.name] = int(result.stdout.splitlines()[0])  # the second line names the zone
    return numbers


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kesl-cd", help="path of kesl_cd: recompute the CD numbers")
    args = parser.parse_args()
    for disc in catalogue.DISCS:
        if disc.kind != "HD":
            shutil.rmtree(os.path.join(DEMO, disc.tree), ignore_errors=True)
    shutil.rmtree(os.path.join(DEMO, "board/FILES"), ignore_errors=True)
    shutil.rmtree(os.path.join(DEMO, WORK, "LISTS"), ignore_errors=True)
    numbers = indexed_numbers()
    for disc in catalogue.DISCS:
        write_disc(disc, numbers[disc.name])
    write_settings()
    write_screens()
    if args.kesl_cd:
        numbers = cd_numbers(os.path.abspath(args.kesl_cd))
        for disc in catalogue.DISCS:
            write_disc(disc, numbers[disc.name])
        print("CD numbers:", numbers)


if __name__ == "__main__":
    sys.exit(main())
