"""The demo board's discs, directories and archives, in one table.

Each disc has an index file in the work directory and one list file per
directory in C:\\KESL\\LISTS; every archive named in a list exists in the
disc's tree with the size the list gives. The CD numbers are those that
`kesl_cd D:` prints for each tree once scripts/demo.sh has stamped its fixed
file times (make_demo.py --cd-numbers recomputes them).
"""

from dataclasses import dataclass, field


@dataclass
class Archive:
    name: str  # 8.3 name, as on the disc
    date: str  # MM-DD-YY, as the list shows it
    description: str  # at most 46 characters
    more: list = field(default_factory=list)  # continuation lines under the entry
    gap_before: str = None  # a short line (never shown) before the entry


@dataclass
class Directory:
    list_file: str
    path: str  # relative to the disc's root, no leading backslash
    title: str  # at most 28 characters, no comma
    archives: list
    layout: int = 1  # 1: size in columns 15-21, date 24-31; 2: size 16-22, date 25-32
    header: list = None  # the 6 header lines (line 4 begins with 12 hyphens)
    description_file: str = None  # FILES.BBS or DESCRIPT.ION written into the directory on the disc


@dataclass
class Disc:
    name: str
    index_file: str
    kind: str  # "CD", or "HD" for the area on the hard disk
    tree: str  # where the tree lies, relative to demo/
    directories: list
    readme: list = None  # README.TXT in the disc's root
    image: str = None  # an ISO image of the tree that scripts/demo.sh makes and publishes (the drive it is in)


def list_header(disc, title, count):
    return [
        f"  KESL demo disc {disc}  -  {title}",
        f"  {count} archives, sorted by name",
        "Filename" + " " * 9 + "Size  Date      Description",
        "------------  -------  --------  " + "-" * 46,
        "",
        "",
    ]


A = Archive

GAMES = Disc(
    "GAMES", "GAMES.IDX", "CD", "discs/GAMES",
    [
        Directory("GARCADE.LST", "ARCADE", "Arcade and Action", [
            A("ASTROBLS.ZIP", "11-02-94", "Astro Blast 1.3 - blast the meteor storms"),
            A("BRIKBRK2.ZIP", "07-19-94", "Brick Breaker II - 60 levels of paddle action"),
            A("CAVERUN.ZIP", "01-08-95", "Cave Runner - dig for gems, dodge boulders"),
            A("CHOPRESQ.ZIP", "09-23-94", "Chopper Rescue - fly the hostages to safety",
              more=["Joystick or keyboard. Needs EGA or VGA."]),
            A("DEFENDX.ZIP", "12-11-94", "Defender X - guard the colony against raiders"),
            A("FROGHOP.ZIP", "05-30-94", "Frog Hopper - cross the road and the river"),
            A("GALAXIA.ZIP", "02-14-95", "Galaxia 2.0 - fast space shooter, SB sound",
              more=["Needs a 386 and VGA. Sound Blaster optional."]),
            A("JETPAKJM.ZIP", "10-04-94", "Jet Pack Jim - 30 platform levels in EGA"),
            A("LASERMAZ.ZIP", "08-17-94", "Laser Maze - bounce the beam to the exit"),
            A("MUNCHER.ZIP", "03-22-94", "Muncher - eat the dots, run from the ghosts"),
            A("NINJACAT.ZIP", "01-27-95", "Ninja Cat - side-scrolling kung-fu feline",
              gap_before="  -- new since the last edition --"),
            A("PINBALL3.ZIP", "02-02-95", "Pinball Party 3 - four tables, real physics"),
            A("ROBOWARS.ZIP", "12-29-94", "Robo Wars - two-player arena robot battles"),
            A("SKYRAIDR.ZIP", "11-15-94", "Sky Raider - vertical scrolling shooter"),
            A("SNAKEPIT.ZIP", "06-06-94", "Snake Pit - the classic snake game, 2 players"),
            A("TANKZONE.ZIP", "09-09-94", "Tank Zone - wireframe tank battles in 3D"),
            A("TUNNELX.ZIP", "02-20-95", "Tunnel X - race through the endless tunnel"),
            A("ZAPPER.ZIP", "04-01-94", "Zapper - stop the invading flying saucers"),
        ], layout=1, header=list_header("GAMES", "Arcade and Action", 18)),
        Directory("GPUZZLE.LST", "PUZZLE", "Puzzles and Brain Teasers", [
            A("BLOKDROP.ZIP", "08-08-94", "Block Drop - falling blocks, 10 speed levels"),
            A("CRATEPSH.ZIP", "01-19-95", "Crate Pusher - 90 warehouse puzzles",
              more=["Includes a level editor and a solver."]),
            A("CROSSWRD.ZIP", "10-10-94", "Crossword Maker - build and solve crosswords",
              more=["Prints on any Epson compatible printer."]),
            A("MINEHUNT.ZIP", "12-01-94", "Mine Hunter - clear the field without a bang"),
            A("PEGJUMP.ZIP", "03-03-94", "Peg Jump - the old peg solitaire, 5 boards"),
            A("SLIDER15.ZIP", "05-15-94", "Slider 15 - the sliding number puzzle"),
        ], layout=2),
        Directory("GADVENT.LST", "ADVENT", "Text Adventures", [
            A("CASTLEGR.ZIP", "06-21-94", "Castle Grimwald - explore the haunted keep",
              gap_before="=== Interactive fiction ==="),
            A("DEEPSEA.ZIP", "09-30-94", "Deep Sea Station - a sci-fi text adventure", gap_before=""),
            A("LOSTTEMP.ZIP", "11-11-94", "Lost Temple - find the idol, escape alive"),
            A("MURDMANR.ZIP", "01-05-95", "Murder at the Manor - a whodunit in 3 acts", gap_before=""),
            A("SPACEPRT.ZIP", "02-28-95", "Space Port 7 - trade, fight and explore"),
        ], layout=1),
        Directory("GSTRAT.LST", "STRATEGY", "Strategy and Simulation", [
            A("CITYPLAN.ZIP", "01-12-95", "City Planner - zone, build and tax a town"),
            A("CONQUEST.ZIP", "10-21-94", "Conquest - turn-based world domination"),
            A("HEXWAR.ZIP", "07-07-94", "Hex War - tactical battles on a hex map"),
            A("RAILBOSS.ZIP", "12-18-94", "Rail Boss - build a railway empire"),
            A("STARLANE.ZIP", "02-09-95", "Star Lanes - galactic trading, 1-4 players"),
        ], layout=1),
        Directory("GCARDS.LST", "CARDS", "Card and Board Games", [
            A("BRIDGEPR.ZIP", "04-14-94", "Bridge Pro - learn and play contract bridge"),
            A("CHESSMAS.ZIP", "11-25-94", "Chess Master - 12 levels, opening library"),
            A("CRIBBAGE.ZIP", "08-01-94", "Cribbage - the classic pegging card game"),
            A("POKERNIT.ZIP", "12-24-94", "Poker Night - five card draw against 4 bots"),
            A("SOLITR40.ZIP", "02-11-95", "Solitaire 40 - forty patience games in one"),
        ], layout=2),
        Directory("GSPORTS.LST", "SPORTS", "Sports and Racing", [
            A("GOLFPRO.ZIP", "09-13-94", "Golf Pro - 18 holes with wind and slopes"),
            A("RALLYX.ZIP", "06-18-94", "Rally X - top-down racing on 12 tracks"),
            A("SOCCERKD.ZIP", "10-29-94", "Soccer Kid - arcade football for 2 players"),
            A("TENNISAC.ZIP", "01-31-95", "Tennis Ace - serve, volley and smash"),
        ], layout=1),
        Directory("GKIDS.LST", "KIDS", "Games for Kids", [
            A("ABCZOO.ZIP", "05-05-94", "ABC Zoo - learn the letters with animals"),
            A("MATHRACE.ZIP", "09-01-94", "Math Race - beat the clock with sums"),
            A("PAINTKID.ZIP", "12-05-94", "Paint Kid - a drawing program for children"),
            A("SPELLBEE.ZIP", "02-03-95", "Spelling Bee - 500 words in 3 levels"),
        ], layout=2),
        Directory("GDEMOS.LST", "DEMOS\\VGA", "VGA Demos and Intros", [
            A("FIREDEMO.ZIP", "07-27-94", "Fire - the classic flame effect in 320x200"),
            A("PLASMA93.ZIP", "12-30-93", "Plasma 93 - color cycling plasma intro"),
            A("STARFLD.ZIP", "03-19-94", "Starfield - 3D starfield with music"),
            A("VECTORBL.ZIP", "11-20-94", "Vector Balls - 4K intro, party winner"),
        ], layout=1),
    ],
    readme=[
        "KESL DEMO DISC: GAMES",
        "=====================",
        "",
        "Shareware and freeware games for DOS, sorted into eight directories:",
        "",
        "  ARCADE     Arcade and action          CARDS      Card and board games",
        "  PUZZLE     Puzzles and brain teasers  SPORTS     Sports and racing",
        "  ADVENT     Text adventures            KIDS       Games for kids",
        "  STRATEGY   Strategy and simulation    DEMOS\\VGA  VGA demos and intros",
        "",
        "Every archive on this demo disc stands in for a program: it holds a",
        "short text and a FILE_ID.DIZ, so that the demo board has real files",
        "to list, tag, view and send.",
    ],
)

UTILS = Disc(
    "UTILS", "UTILS.IDX", "CD", "discs/UTILS",
    [
        Directory("UARCHIVE.LST", "ARCHIVE", "Archivers and Packers", [
            A("ARCVIEW.ZIP", "06-01-94", "Arc View - look inside ZIP, ARJ and LZH files"),
            A("SQUEEZE.ZIP", "03-10-94", "Squeeze 2.1 - a fast file compressor"),
            A("UNPAKALL.ZIP", "09-12-94", "Unpack All - one command for every archive"),
            A("ZIPFIX.ZIP", "08-22-94", "Zip Fix - repairs damaged ZIP archives"),
        ], layout=1),
        Directory("UDISK.LST", "DISK", "Disk and File Tools", [
            A("DISKCAT.ZIP", "05-19-94", "Disk Catalog - index all your floppies"),
            A("DUPFIND.ZIP", "10-01-94", "Dup Finder - finds duplicate files on disk"),
            A("FASTFMT.ZIP", "07-04-94", "Fast Format - format floppies in record time"),
            A("UNDELPRO.ZIP", "09-28-94", "Undelete Pro - bring deleted files back"),
        ], layout=2, header=list_header("UTILS", "Disk and File Tools", 4)),
        Directory("UCOMM.LST", "COMM", "Terminals and Comms", [
            A("BBSDIAL.ZIP", "06-11-94", "BBS Dialer - keeps a list of your boards"),
            A("MAILRDR.ZIP", "08-30-94", "Mail Reader - offline QWK mail reader"),
            A("MODEMCHK.ZIP", "04-20-94", "Modem Check - tests your modem and line"),
            A("TERMPLUS.ZIP", "10-15-94", "Term Plus - ANSI terminal with Zmodem"),
        ], layout=1),
        Directory("UEDIT.LST", "EDITORS", "Text Editors and Viewers", [
            A("BIGEDIT.ZIP", "09-05-94", "Big Edit - edits text files of any size"),
            A("HEXPEEK.ZIP", "03-27-94", "Hex Peek - view and patch binary files"),
            A("LISTVIEW.ZIP", "10-25-94", "List View - a file viewer with search"),
        ], layout=2),
    ],
    readme=[
        "KESL DEMO DISC: UTILS",
        "=====================",
        "",
        "Utilities for DOS in four directories: ARCHIVE, DISK, COMM, EDITORS.",
        "",
        "This disc is not in a drive on the demo board: callers see it as",
        "off-line (RL) and may ask for its archives with an off-line request.",
    ],
)

SOUNDS = Disc(
    "SOUNDS", "SOUNDS.IDX", "CD", "discs/SOUNDS",
    [
        Directory("SMODS.LST", "MODS", "MOD Music Modules", [
            A("AQUATIC.ZIP", "04-04-95", "Aquatic Dreams - 4-channel MOD, 3 minutes"),
            A("CHIPTUNE.ZIP", "06-16-95", "Chip Tunes - 12 tiny tracker songs"),
            A("NIGHTRUN.ZIP", "07-01-95", "Night Run - 8-channel techno module"),
            A("SUNRISE.ZIP", "02-22-95", "Sunrise - ambient S3M in 16 channels"),
        ], layout=1, description_file="FILES.BBS"),
        Directory("SPLAYER.LST", "PLAYERS", "Players and Trackers", [
            A("MODPLAY.ZIP", "05-25-95", "Mod Player - plays MOD and S3M on SB or GUS"),
            A("TRACKER3.ZIP", "03-08-95", "Tracker 3 - compose your own modules"),
            A("WAVEDIT.ZIP", "07-30-95", "Wave Edit - record and edit WAV samples"),
        ], layout=2),
        Directory("SWAVES.LST", "WAVES", "Sound Effects", [
            A("BOOMS.ZIP", "01-14-95", "Booms - 20 explosion sound effects"),
            A("DOORBELL.ZIP", "04-28-95", "Door Bells - rings, chimes and knocks"),
            A("VOICES.ZIP", "06-02-95", "Voices - spoken words for your programs"),
        ], layout=1, description_file="DESCRIPT.ION"),
    ],
    readme=[
        "KESL DEMO DISC: SOUNDS",
        "======================",
        "",
        "Music modules, players and sound effects: MODS, PLAYERS, WAVES.",
        "",
        "On the demo board this disc is an ISO image in drive E:, made from",
        "this tree and published by kesl_cd --publish: its lists are written",
        "from FILES.BBS (MODS), DESCRIPT.ION (WAVES) and FILE_ID.DIZ (PLAYERS).",
    ],
    image="E:",
)

BOARD_FILES = Disc(
    "BOARD FILES", "FILES.IDX", "HD", "board/FILES",
    [
        Directory("HNEWS.LST", "NEWS", "Board News and Bulletins", [
            A("BBSNEWS.ZIP", "01-15-26", "Board news - what is new on this board"),
            A("RULES.ZIP", "01-15-26", "House rules and the download allowance"),
        ], layout=1),
        Directory("HUPLOAD.LST", "UPLOADS", "New Uploads", [
            A("BBSLIST.ZIP", "01-12-26", "List of boards that run the KESL door"),
            A("KESLDEMO.ZIP", "01-14-26", "About the KESL demo board and its discs"),
            A("TAGLINES.ZIP", "01-10-26", "500 taglines for your mail reader"),
        ], layout=2),
    ],
)

DISCS = [GAMES, UTILS, SOUNDS, BOARD_FILES]
