#!/usr/bin/env python3
"""Writes the help files the editor ships: MIRO.HLP (general help), MIRO.HPG (the help
programs) and KORW.HCD (the help cards of the profile program's input records).

A tagged help file: a header line, an index of tags with the byte position (counted from 1)
of each block, the end mark, then the blocks, each ended by the end mark. Run it again after
changing a text here: python3 mkhelp.py (writes into its own directory)."""
import os

END = "$$$$"


def tagged(name, blocks):
    """blocks: list of (tag, [lines]). Returns the file text."""
    header = "**%-5s**%2d  %s" % (name, len(END), END)
    index_len = len(header) + 1 + sum(len("%-8s     %6d" % (t, 0)) + 1 for t, _ in blocks) + len(END) + 1
    pos = index_len + 1
    index, body = [], []
    for tag, lines in blocks:
        index.append("%-8s     %6d" % (tag, pos))
        text = "".join(l.rstrip() + "\n" for l in lines) + END + "\n"
        body.append(text)
        pos += len(text)
    out = header + "\n" + "".join(i + "\n" for i in index) + END + "\n" + "".join(body)
    assert len(out) == pos - 1
    return out


# --- the profile program's records -----------------------------------------------------------

# id: (description, [field names 1..10], {field: meaning})
NUMERIC = [
    ("X1", "Cross section header", ["SECNO", "NUMST", "STCHL", "STCHR", "XLOBL", "XLOBR", "XLCH", "PXSECR", "PXSECE", "IPLOT"], {
        1: "Section number; negative starts a tributary computation.",
        2: "Number of ground points on the GR records; 0 repeats the previous section.",
        3: "Station of the left bank.",
        4: "Station of the right bank.",
        5: "Reach length of the left overbank to the previous section.",
        6: "Reach length of the right overbank.",
        7: "Reach length of the channel.",
        8: "Factor on the ground-point stations; blank means 1.0.",
        9: "Constant added to all ground-point elevations.",
        10: "Plot option of the section; 0 takes the J2 value."}),
    ("X2", "Bridge and culvert options", ["QNEW", "WSELK", "IBRID", "ELLC", "ELTRD", "BLOSS", "REPBT", "CMOM", "BSQ", "ITRACE"], {
        1: "Discharge from this section on (times FQ of J1).",
        2: "Known water-surface elevation of the section.",
        3: "Structure: 1 special bridge, 2 special culvert.",
        4: "Low-chord elevation of the bridge.",
        5: "Top-of-road elevation.",
        6: "Fixed loss across the structure.",
        7: "Above 0: repeat the road profile of the previous bridge.",
        8: "Momentum coefficient; 0 means 2.0.",
        9: "Bridge station factor; 0 means 1.0.",
        10: "Trace and flow-distribution option of this section (1, 10, 15)."}),
    ("X3", "Encroachment, ineffective area and sediment", ["IEARA", "ELSED", "ENCFP", "STENCL", "ELENCL", "STENCR", "ELENCR", "ELLEA", "ELREA", ""], {
        1: "Ineffective-area option.",
        2: "Sediment elevation.",
        3: "Encroachment width centred on the channel.",
        4: "Left encroachment station.",
        5: "Left encroachment elevation; 0 means no limit.",
        6: "Right encroachment station.",
        7: "Right encroachment elevation; 0 means no limit.",
        8: "Left ineffective-area elevation.",
        9: "Right ineffective-area elevation."}),
    ("X4", "Extra ground points", ["NELT", "ELT1", "STAT1", "ELT2", "STAT2", "ELT3", "STAT3", "ELT4", "STAT4", "ELT5"], {
        1: "Number of extra points (at most 20); 5 or more continue on further records.",
        2: "Elevation of point 1.", 3: "Station of point 1."}),
    ("X5", "Water-surface elevation per profile", ["NX5", "WS1", "WS2", "WS3", "WS4", "WS5", "WS6", "WS7", "WS8", "WS9"], {
        1: "Number of values; negative: increments above the previous section.",
        2: "Water surface of the profile whose J1 INQ names this field."}),
    ("GR", "Ground points (elevation, station)", ["EL1", "STA1", "EL2", "STA2", "EL3", "STA3", "EL4", "STA4", "EL5", "STA5"], {
        1: "Elevation of the first point of this record.",
        2: "Station of the first point of this record."}),
    ("NC", "Roughness and loss coefficients", ["XNL", "XNR", "XNCH", "CCHV", "CEHV", "", "", "", "", ""], {
        1: "Manning n of the left overbank.",
        2: "Manning n of the right overbank.",
        3: "Manning n of the channel.",
        4: "Contraction coefficient.",
        5: "Expansion coefficient."}),
    ("NH", "n values by station", ["NUMNH", "VALN1", "STN1", "VALN2", "STN2", "VALN3", "STN3", "VALN4", "STN4", "VALN5"], {
        1: "Number of n values (at most 20).", 2: "n value 1.", 3: "Station where n value 1 ends."}),
    ("KH", "Roughness heights by station", ["NUMKH", "KS1", "STK1", "KS2", "STK2", "KS3", "STK3", "KS4", "STK4", "KS5"], {
        1: "Number of roughness heights (at most 20)."}),
    ("NV", "Channel n by elevation", ["NUMNV", "VALN1", "ELN1", "VALN2", "ELN2", "VALN3", "ELN3", "VALN4", "ELN4", "VALN5"], {
        1: "Number of n values; 5 or more continue on further records."}),
    ("QT", "Discharge per profile", ["NUMQ", "Q1", "Q2", "Q3", "Q4", "Q5", "Q6", "Q7", "Q8", "Q9"], {
        1: "Number of discharges (at most 19).",
        2: "Discharge of the profile whose J1 INQ names this field."}),
    ("RC", "Rating curve of the section", ["NRCP", "QRC1", "ELRC1", "QRC2", "ELRC2", "QRC3", "ELRC3", "QRC4", "ELRC4", "QRC5"], {
        1: "Number of discharge-elevation pairs (at most 20)."}),
    ("IC", "Ice cover", ["ZITL", "ZITR", "ZITCH", "ZIN", "SPGR", "FAC6", "FAC7", "FAC8", "FAC9", "FAC10"], {
        1: "Ice thickness on the left overbank.",
        2: "Ice thickness on the right overbank.",
        3: "Ice thickness in the channel.",
        4: "Manning n of the ice.",
        5: "Specific gravity of the ice; blank 0.916."}),
    ("SB", "Special bridge", ["XK", "XKOR", "COFQ", "RDLEN", "BWC", "BWP", "BAREA", "SS", "ELCHU", "ELCHD"], {
        1: "Pier shape coefficient.",
        2: "Orifice coefficient; blank 1.2.",
        3: "Weir coefficient of the road.",
        4: "Length of the road embankment.",
        5: "Bottom width of the channel at the bridge (above 0).",
        6: "Total width of the piers.",
        7: "Net area of the opening below the low chord (above 0).",
        8: "Side slope.",
        9: "Channel invert upstream.",
        10: "Channel invert downstream."}),
    ("SC", "Special culvert", ["CUNO", "ENTLC", "COFQ", "RDLEN", "RISE", "SPAN", "CULVLN", "CHRT", "ELCHU", "ELCHD"], {
        1: "Number of barrels; the fraction is the Manning n of the barrels.",
        2: "Entrance loss coefficient.",
        3: "Weir coefficient of the road.",
        4: "Weir length without a road profile.",
        5: "Barrel height; diameter of a pipe.",
        6: "Barrel width of a box.",
        7: "Barrel length.",
        8: "Chart number; the tenths are the scale number (10.2).",
        9: "Invert elevation at the inlet.",
        10: "Invert elevation at the outlet."}),
    ("BT", "Bridge road profile", ["NRD", "RDST1", "RDEL1", "XLCEL1", "RDST2", "RDEL2", "XLCEL2", "RDST3", "RDEL3", "XLCEL3"], {
        1: "Number of road points; the points continue on further records.",
        2: "Station of point 1.", 3: "Top-of-road elevation of point 1.", 4: "Low-chord elevation of point 1."}),
    ("ET", "Encroachment per profile", ["ET1", "ET2", "ET3", "ET4", "ET5", "ET6", "ET7", "ET8", "ET9", "ET10"], {
        1: "Encroachment value of the profile whose J1 INQ names this field: M.D1D2."}),
    ("CI", "Channel improvement", ["CLSTA", "CELCH", "CNCH", "XLSS", "RSS", "BW6", "BW7", "BW8", "BW9", "BW10"], {
        1: "Centre-line station of the improved channel.",
        2: "Bottom elevation or slope of the improved channel.",
        3: "Manning n of the improved channel.",
        4: "Left side slope.", 5: "Right side slope.",
        6: "Bottom width of the run whose J2 IBW names this field."}),
    ("J1", "Job options", ["ICHECK", "INQ", "NINV", "IDIR", "STRT", "METRIC", "HVINS", "Q", "WSEL", "FQ"], {
        1: "-1 or more: data check on; -2 or less: off.",
        2: "Field of the QT and X5 records that holds this profile's value.",
        3: "Option kept for the section phase.",
        4: "0 subcritical run, else supercritical.",
        5: "Starting condition: negative critical depth, above 0 slope-area slope.",
        6: "Above 0: metric units.",
        7: "Velocity-head change tolerance.",
        8: "Discharge.",
        9: "Starting water-surface elevation.",
        10: "Discharge factor; 0 means 1.0."}),
    ("J2", "Profile options", ["NPROF", "IPLOT", "PRFVS", "XSECV", "XSECH", "FN", "ALLDC", "IBW", "CHNIM", "ITRACE"], {
        1: "Profile number; negative ends the run.",
        2: "Default plot option of the sections.",
        3: "Profile-plot value.", 4: "Cross-section plot value.", 5: "Cross-section plot value.",
        6: "n-value factor.",
        7: "Critical-depth option.",
        8: "Field of the CI and IC records used by this run (6 to 10).",
        9: "Band beyond the banks of an improved channel with the channel n.",
        10: "Trace level of the job."}),
    ("J3", "Summary printout variables", ["CODE1", "CODE2", "CODE3", "CODE4", "CODE5", "CODE6", "CODE7", "CODE8", "CODE9", "CODE10"], {
        1: "Variable code of the summary printout; negative stores nothing."}),
    ("J4", "Routing reaches", ["SEC1", "SEC2", "SEC3", "SEC4", "SEC5", "SEC6", "SEC7", "SEC8", "SEC9", "SEC10"], {
        1: "Section numbers in pairs: the ends of each routing reach."}),
    ("J5", "Print level and requested sections", ["LPRNT", "NUMSEC", "SEC1", "SEC2", "SEC3", "SEC4", "SEC5", "SEC6", "SEC7", "SEC8"], {
        1: "Print level.", 2: "Number of requested sections; 0 with one in field 3."}),
    ("J6", "Friction loss and output options", ["IHLEQ", "ICOPY", "SUBDIV", "STRTDS", "RMILE", "", "", "", "", ""], {
        1: "Friction-loss equation.", 2: "Output option of the summary printout.",
        3: "Subdivision value; 0 means 5.0.", 4: "Starting distance.",
        5: "Above 0: the starting distance is in miles (kilometres)."}),
    ("JR", "Starting rating curve", ["QJR1", "ELJR1", "QJR2", "ELJR2", "QJR3", "ELJR3", "QJR4", "ELJR4", "QJR5", "ELJR5"], {
        1: "Discharge of pair 1.", 2: "Water-surface elevation of pair 1."}),
    ("JS", "Assumed split-flow discharges", ["NQA", "QA1", "QA2", "QA3", "QA4", "QA5", "QA6", "QA7", "QA8", "QA9"], {
        1: "Number of values (first record); later records: the next value."}),
    ("Z3", "Data-storage curves", ["KIND1", "KIND2", "", "", "", "", "", "", "", ""], {
        1: "Kind of the first curve.", 2: "Kind of the second curve."}),
    ("JP", "Split-flow job parameters", ["ISFTR", "AEROR", "NAITER", "IUEG", "PERFR", "", "", "", "", ""], {
        1: "Print option.", 2: "Allowed error in percent (2.0).", 3: "Iteration limit (20).",
        4: "Non-zero: energy grade instead of water surface.", 5: "Percent of the flow that returns (100)."}),
    ("WS", "Split-flow weir location", ["NWPL", "DSSNO", "USSNO", "SNOFR", "COEFL", "", "", "", "", ""], {
        1: "Number of crest points.", 2: "Downstream section number.", 3: "Upstream section number.",
        4: "Section where the returning flow re-enters.", 5: "Weir coefficient."}),
    ("WC", "Split-flow weir crest points", ["STA1", "CREL1", "STA2", "CREL2", "STA3", "CREL3", "STA4", "CREL4", "STA5", "CREL5"], {}),
    ("NS", "Split-flow overflow channel", ["NWPL", "DSSNO", "USSNO", "SNOFR", "XNVND", "SLOPND", "", "", "", ""], {
        5: "Manning n of the overflow channel.", 6: "Energy slope."}),
    ("NG", "Split-flow channel ground points", ["STA1", "ELG1", "STA2", "ELG2", "STA3", "ELG3", "STA4", "ELG4", "STA5", "ELG5"], {}),
    ("CS", "Split-flow culvert location", ["NWPL", "DSSNO", "USSNO", "SNOFR", "", "", "", "", "", ""], {}),
    ("CR", "Split-flow culvert rating", ["Q1", "EL1", "Q2", "EL2", "Q3", "EL3", "Q4", "EL4", "Q5", "EL5"], {}),
]

TEXT = [
    ("T1", "TITLE TEXT (COLUMNS 3-80)"), ("T2", "TITLE TEXT (COLUMNS 3-80)"),
    ("T3", "RUN TITLE (COLUMNS 3-80)"), ("T4", "TITLE TEXT"), ("T5", "TITLE TEXT"),
    ("T6", "TITLE TEXT"), ("T7", "TITLE TEXT"), ("T8", "TITLE TEXT"), ("T9", "TITLE TEXT"),
    ("* ", "COMMENT LINE (LISTED, NOT READ)"), ("C ", "COMMENT BLOCK FOLLOWS: COUNT RECORD, COMMENT LINES"),
    ("JC", "SPLIT-FLOW JOB HEADING"), ("TW", "SPLIT-FLOW WEIR TITLE"), ("TN", "SPLIT-FLOW CHANNEL TITLE"),
    ("TC", "SPLIT-FLOW CULVERT TITLE"), ("EE", "END OF SPLIT-FLOW BLOCK"),
    ("SF", "SPLIT-FLOW BLOCK FOLLOWS"), ("FR", "FREE-FORMAT DECK FOLLOWS"), ("ZW", "DATA-STORAGE OUTPUT REQUESTED"),
    ("AC", "ARCHIVAL RUN"), ("ED", "CHECKER OPTIONS"), ("EJ", "END OF JOB"), ("ER", "END OF RUN"),
]


def card_desc(rid, names):
    d = rid
    n1 = names[0]
    d += (" " + n1.ljust(5)) if len(n1) <= 5 else n1.ljust(6)
    for n in names[1:]:
        d += (" " + n.ljust(7)) if len(n) <= 7 else n.ljust(8)
    return d.ljust(80)[:80]


def numeric_template():
    t = "TT" + "NNNNNN"
    for k in range(2, 11):
        t += ("n" if k % 2 == 0 else "N") * 8
    return t


def cards_file():
    cid = ["<<FORMAT>>", numeric_template()]
    blocks = []
    for rid, title, names, meanings in NUMERIC:
        cid.append(card_desc(rid, names))
        overview = ["%s record: %s" % (rid, title), ""]
        for k, n in enumerate(names, 1):
            if n:
                cols = "3-8" if k == 1 else "%d-%d" % (8 * k - 7, 8 * k)
                overview.append("  Field %2d (columns %5s)  %-7s %s" % (k, cols, n, meanings.get(k, "")))
        blocks.append((rid, overview))
        for k, n in enumerate(names, 1):
            if not n:
                continue
            cols = "3-8" if k == 1 else "%d-%d" % (8 * k - 7, 8 * k)
            blocks.append((rid + str(k), ["%s record, field %d (columns %s): %s" % (rid, k, cols, n),
                                          "", "  " + (meanings.get(k) or "See the %s record (HV %s)." % (rid, rid))]))
    cid += ["<<FORMAT>>", "TT" + "A" * 78]
    for rid, text in TEXT:
        cid.append((rid + " " + text).ljust(80))
        blocks.append((rid.strip() or "*", ["%s record: %s" % (rid.strip(), text)]))
    return tagged("KORW ", [("<CID>", cid)] + blocks)


# --- the editor's own help --------------------------------------------------------------------

TOPICS = [
    ("INDEX", [
        " MIRO - line editor with a full screen for card-image decks",
        "",
        " HELP topic  (or ? topic) shows one of these topics:",
        "   BOTTOM  CHANGE  DELETE  FILE    FIND    FS      GOTO    HELP",
        "   HP      HV      INPUT   LOCATE  NEXT    QUIT    REPLACE SAVE",
        "   TOP     TYPE    UP      ZONE    TABS    FREE    JUSTIFY BLOCK",
        "   MERGE   PUT     XY      STATUS  RECOVER KEYS    TRM     DOS",
        "",
        " A command begins in column 1; a '-' in front runs it backwards,",
        " a '.' in front inverts the verify option for that command.",
        " An empty line repeats the previous command.",
    ]),
    ("BOTTOM", [" B or BO - make the last line current."]),
    ("TOP", [" T or TO - make the head (top of file) current."]),
    ("NEXT", [" N n, NE n, D n, DO n - move down n lines (default 1).",
              " -N n moves up."]),
    ("UP", [" U n or UP n - move up n lines (default 1).",
            " U /text/ - the previous line holding text."]),
    ("GOTO", [" G n or GO n - make line number n current."]),
    ("TYPE", [" TY n or P n - type n lines from the current line on (default 1);",
              " the last line typed becomes current. TY * types to the end,",
              " TY A types every line with its number and leaves the current line."]),
    ("LOCATE", [" L /text/ [n|*] - locate the next (n-th) line holding text in the zone.",
                " LE /text/ - the next line NOT holding text.",
                " L /a/ OR /b/, AND, NOT combine two strings."]),
    ("FIND", [" F text - find the next line that holds text in the same columns",
              " (its first non-blank is column 1; blanks in text match any character).",
              " FE text - the next line that differs in every non-blank column of text."]),
    ("CHANGE", [" C /old/new/ [n|*] [k|*] - change old to new in n lines,",
                " the k-th occurrence (* every)."]),
    ("INPUT", [" I text - insert one line holding text after the current line.",
               " I or IN alone - input mode: each line typed is inserted after the",
               " current line; a line $$$ ends input mode (an empty line is inserted",
               " as a blank line)."]),
    ("REPLACE", [" R text - replace the current line by text (at the top: insert it)."]),
    ("DELETE", [" DE [n|*] - delete n lines (default 1) from the current line on;",
                " the line after them becomes current."]),
    ("FILE", [" FILE [name] - write the file and end the run.",
              " The word FILE must be typed in full."]),
    ("SAVE", [" SAVE [name] - write the file and go on editing.",
              " The word SAVE must be typed in full."]),
    ("QUIT", [" QU or QUIT - end the run without writing the file."]),
    ("ZONE", [" Z c1 c2 (or Z c1-c2) - locate and change only within columns c1 to c2;",
              " Z alone shows the zone."]),
    ("TABS", [" TA c1 c2 ... - set tab stops; TC x - tab character;",
              " TE S=n L=n C=x - display length, pieces, continuation."]),
    ("FREE", [" FR [V] - free-format input into the fields of the card layout;",
              " FR OFF ends it. Not with HP on."]),
    ("JUSTIFY", [" JU - data justify in the full screen on or off (each JU turns it round);",
                 " JU D turns it on, JU OFF off. Tab stops must be set."]),
    ("BLOCK", [" ST and EN mark the first and last line of a block; MO moves it after",
               " the current line, DU [n] copies it there n times (at most 32767),",
               " RE removes it."]),
    ("MERGE", [" ME name [from[-to]] or GE - merge lines of a file after the current line;",
               " ME from-to again reads the same file."]),
    ("PUT", [" PU name or EX name - add the block at the end of a file;",
             " PUR name or EXR name - write the file anew with the block."]),
    ("XY", [" X /cmd1/cmd2/ defines string X0; X runs it; X n runs it n times,",
            " X * until a command fails; X1 /.../ .. X5 and Y0 .. Y5 the same."]),
    ("STATUS", [" = shows the version; =A =B =C =F =L =CW =LW =Xn =Yn show the short",
                " memory, =Z the zone and wild characters, =T the tab stops."]),
    ("HELP", [" HELP topic or ? topic - this help. F1 in line mode gives HELP."]),
    ("HP", [" HP - list the help programs.",
            " HP name - load the help cards of a program (e.g. HP KORW).",
            " HP ON / HP OFF - record help and data justify on or off."]),
    ("HV", [" HV [tag] - help for a variable; without a tag the field under",
            " the cursor of the current record (Alt-F1 in the full screen)."]),
    ("FS", [" FS [L] [CL] [ON|OFF] - full-screen editing.",
            " L shows the line number, CL the column on the status line.",
            " ON (default) returns to the full screen after every line command.",
            " In the full screen F1 shows the function keys."]),
    ("KEYS", [" Full screen keys:",
              "  F1 help  F2 restore  F3 delete line  F4 insert line mode",
              "  F9 one line command  F10 line mode  Shift-F10 save",
              "  Alt-F10 file  Ctrl-F10 quit  Alt-F1 help variable",
              "  Shift-F3 erase field  Ctrl-F2 PC setup",
              "  Ins insert char  Del mark, Del again deletes the marked characters"]),
    ("TRM", [" MIRO.TRM - terminal definition file:",
             "  ** MIRO TERMINAL DEFINITION FILE **",
             "  DIRECTORY /path/to/accessory/files/",
             "  COLOR   2   2   3   1   1   3",
             "  FS      (optional: full screen permanent)"]),
    ("RECOVER", [" MIRO -R rebuilds the text after a crash from MIRO.BUP and MIRO.REC",
                 " and goes on editing; FILE asks before it replaces a file that changed."]),
    ("DOS", [" DOS or JC - start a shell; type EXIT to return."]),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "MIRO.HLP"), "w", newline="\n") as f:
        f.write(tagged("MIRO ", TOPICS))
    with open(os.path.join(here, "KORW.HCD"), "w", newline="\n") as f:
        f.write(cards_file())
    with open(os.path.join(here, "MIRO.HPG"), "w", newline="\n") as f:
        for prog in ("KORW", "VETTA"):
            f.write(("PROGRAM   %-10sCARDS     %-20s" % (prog, "KORW.HCD")).rstrip() + "\n")


if __name__ == "__main__":
    main()
