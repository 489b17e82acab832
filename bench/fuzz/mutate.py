#!/usr/bin/env python3
"""Deck mutator for robustness runs of the profile program.

mutate.py SEED OUT_FILE DECK [DECK...]
Picks one of the given decks by the seed and writes a variant of it: records deleted,
duplicated, swapped or moved across EJ/ER, fields replaced by awkward values (huge, tiny,
negative, zero, not-a-number text, blank, counts at array limits), truncation, long lines,
CR LF and Ctrl-Z, binary junk.  The same seed always gives the same variant.
"""
import random
import sys

IDS = ["T1", "T2", "T3", "J1", "J2", "J3", "J4", "J5", "J6", "JR", "JS", "Z3", "NC", "NH",
       "KH", "NV", "QT", "RC", "IC", "SB", "X1", "X2", "X3", "X4", "X5", "ET", "CI", "BT",
       "SC", "GR", "EJ", "ER", "ZW", "FR", "SF", "AC", "ED", "C ", "* ", "  ", "EE", "*F"]

# Values that hit edges: array limits for counts, extreme reals, text that is not a number.
LIMITS = ["0", "1", "2", "5", "9", "10", "11", "14", "15", "20", "21", "40", "49", "50", "51",
          "99", "100", "101", "102", "103", "104", "150", "199", "200", "201", "250", "500",
          "800", "801", "1000", "9999", "32767", "32768", "65536", "2147483647", "2147483648",
          "-1", "-2", "-10", "-100", "-32768", "-2147483648", "1E9", "-1E9", "3E9"]
REALS = ["1E38", "3.4E38", "1E39", "-1E38", "9.9E+37", "1E-38", "1E-45", "-1E-30", "1E-6",
         "0.", "-0.", "0.0000001", "99999999", "-9999999", ".", "-", "+", "E", "1E", "NaN",
         "nan", "INF", "-Inf", "1.2.3", "1,5", "12A", "*", "0x10", "1D5", "--1", "1E+999",
         "", "        ", ".5", "5.", "-.5", "1e-3", "  1  2 ", "9999999", "100000", "999999",
         "12345", "0.001", "-0.001", "1000000", "1E20", "1E-20", "-1E20"]


def field_span(k):
    """Columns (0-based, end exclusive) of field k, 1..10."""
    if k == 1:
        return 2, 8
    return 8 * k - 8, 8 * k


def put_field(line, k, text, rng):
    a, b = field_span(k)
    line = line.ljust(80)
    w = b - a
    if len(text) <= w:
        text = text.rjust(w) if rng.random() < 0.8 else text.ljust(w)
        return line[:a] + text + line[b:]
    # Too wide: sometimes spill over the next field, sometimes cut to the field.
    if rng.random() < 0.5:
        return line[:a] + text + line[a + len(text):]
    return line[:a] + text[:w] + line[b:]


def rand_value(rng):
    r = rng.random()
    if r < 0.45:
        return rng.choice(LIMITS)
    if r < 0.9:
        return rng.choice(REALS)
    return "%g" % rng.uniform(-1e6, 1e6)


def mutate_fields(lines, rng):
    if not lines:
        return lines
    i = rng.randrange(len(lines))
    ln = lines[i]
    for _ in range(rng.choice([1, 1, 1, 2, 3, 10])):
        ln = put_field(ln, rng.randint(1, 10), rand_value(rng), rng)
    lines[i] = ln.rstrip() if rng.random() < 0.7 else ln
    return lines


def op_delete(lines, rng):
    if lines:
        del lines[rng.randrange(len(lines))]
    return lines


def op_dup(lines, rng):
    if lines:
        i = rng.randrange(len(lines))
        for _ in range(rng.choice([1, 1, 2, 5, 50, 150])):
            lines.insert(i, lines[i])
    return lines


def op_swap(lines, rng):
    if len(lines) > 1:
        i, j = rng.randrange(len(lines)), rng.randrange(len(lines))
        lines[i], lines[j] = lines[j], lines[i]
    return lines


def op_move_end(lines, rng):
    """Move a record across EJ or ER, or move EJ/ER themselves."""
    ends = [i for i, l in enumerate(lines) if l[:2] in ("EJ", "ER")]
    if not lines:
        return lines
    if ends and rng.random() < 0.5:
        i = rng.choice(ends)
        rec = lines.pop(i)
        lines.insert(rng.randrange(len(lines) + 1), rec)
    else:
        i = rng.randrange(len(lines))
        rec = lines.pop(i)
        if ends:
            e = min(rng.choice(ends), len(lines))
            lines.insert(min(len(lines), e + rng.choice([0, 1, 2])), rec)
        else:
            lines.append(rec)
    return lines


def op_truncate(lines, rng):
    if not lines:
        return lines
    n = rng.randrange(len(lines) + 1)
    lines = lines[:n]
    if lines and rng.random() < 0.5:
        lines[-1] = lines[-1][:rng.randrange(len(lines[-1]) + 1)]
    return lines


def op_long_line(lines, rng):
    if lines:
        i = rng.randrange(len(lines))
        lines[i] = lines[i].ljust(80) + rng.choice(["9", " 1.", "X", "GR"]) * rng.choice([50, 500, 5000, 70000])
    return lines


def op_junk(lines, rng):
    if not lines:
        return lines
    i = rng.randrange(len(lines))
    b = bytes(rng.randrange(256) for _ in range(rng.randint(1, 100)))
    junk = b.decode("latin-1")
    if rng.random() < 0.5:
        ln = lines[i]
        p = rng.randrange(len(ln) + 1)
        lines[i] = ln[:p] + junk + ln[p:]
    else:
        lines.insert(i, junk)
    return lines


def op_id(lines, rng):
    if lines:
        i = rng.randrange(len(lines))
        lines[i] = rng.choice(IDS) + lines[i][2:]
    return lines


def op_insert(lines, rng):
    i = rng.randrange(len(lines) + 1)
    rec = rng.choice(IDS).ljust(2)
    for k in range(1, rng.randint(1, 10) + 1):
        rec = put_field(rec, k, rand_value(rng), rng)
    lines.insert(i, rec.rstrip())
    return lines


def op_count_limit(lines, rng):
    """Set the count field of a record that carries a count to an array limit."""
    cand = [i for i, l in enumerate(lines)
            if l[:2] in ("X1", "NH", "KH", "NV", "QT", "RC", "X4", "X5", "BT", "J3", "J4", "J5",
                         "GR", "ET", "CI", "SC", "X2", "X3", "J1", "J2", "J6", "JR", "JS", "Z3", "IC", "SB", "C ")]
    if not cand:
        return mutate_fields(lines, rng)
    i = rng.choice(cand)
    k = 2 if lines[i][:2] == "X1" and rng.random() < 0.7 else rng.randint(1, 10)
    lines[i] = put_field(lines[i], k, rng.choice(LIMITS), rng).rstrip()
    return lines


def op_pad_gr(lines, rng):
    """Add many GR records (too many points for the arrays)."""
    gi = [i for i, l in enumerate(lines) if l[:2] == "GR"]
    if not gi:
        return lines
    i = rng.choice(gi)
    for _ in range(rng.choice([5, 20, 21, 25, 40])):
        lines.insert(i, lines[i])
    return lines


def op_counted_block(lines, rng):
    """Give a counted record (X1/GR, NH, NV, QT, RC, X4, X5, BT, J5) a count at or past its
    array limit together with as many continuation records as the count asks for."""
    n = rng.choice([19, 20, 21, 49, 50, 51, 99, 100, 101, 102, 103, 150, 201, 500])
    rid = rng.choice(["GR", "NH", "KH", "NV", "QT", "RC", "X4", "X5", "BT", "J5", "J4", "J3", "SB"])
    vals = []
    if rid == "GR":
        x1 = [i for i, l in enumerate(lines) if l[:2] == "X1"]
        if not x1:
            return lines
        i = rng.choice(x1)
        lines[i] = put_field(lines[i], 2, str(n), rng).rstrip()
        j = i + 1
        while j < len(lines) and lines[j][:2] == "GR":
            del lines[j]
        pts = []
        for k in range(n):
            pts += ["%.1f" % (100 + 5 * abs((k % 20) - 10)), "%d" % (k * 10)]
        recs = []
        for a in range(0, len(pts), 10):
            rec = "GR"
            for kk, v in enumerate(pts[a:a + 10]):
                rec = put_field(rec, kk + 1, v, rng)
            recs.append(rec.rstrip())
        if rng.random() < 0.3 and recs:
            recs = recs[:rng.randrange(len(recs))]
        lines[j:j] = recs
        return lines
    if rid in ("J5",):
        vals = ["0", str(n)] + [str(1000 + k) for k in range(n)]
    elif rid in ("BT",):
        vals = [str(n)] + sum([[str(k * 5), "108", "104"] for k in range(n)], [])
    elif rid in ("X4", "X5", "NV", "NH", "KH", "QT", "RC", "SB", "J3", "J4"):
        vals = [str(n)] + ["%g" % rng.choice([0.035, 100, 1.0, 0.5, 1000 + k, -1, 0]) for k in range(2 * n)]
    cut = len(vals) if rng.random() < 0.7 else rng.randrange(len(vals) + 1)
    vals = vals[:cut]
    recs = []
    for a in range(0, len(vals), 10):
        rec = rid
        for kk, v in enumerate(vals[a:a + 10]):
            rec = put_field(rec, kk + 1, v, rng)
        recs.append(rec.rstrip())
    i = rng.randrange(len(lines) + 1)
    lines[i:i] = recs
    return lines


def op_many_sections(lines, rng):
    """Repeat one section many times with rising section numbers (past the 800-section table)."""
    x1 = [i for i, l in enumerate(lines) if l[:2] == "X1"]
    if not x1:
        return lines
    i = rng.choice(x1)
    j = i + 1
    while j < len(lines) and lines[j][:2] in ("GR", "X2", "X3", "X4", "X5", "BT", "RC", "CI"):
        j += 1
    block = lines[i:j]
    n = rng.choice([50, 120, 799, 800, 801, 1000])
    out = []
    for k in range(n):
        b = list(block)
        b[0] = put_field(b[0], 1, "%d" % (5000 + k), rng).rstrip()
        out += b
    lines[j:j] = out
    return lines


def op_many_profiles(lines, rng):
    """Add later profiles (J1/J2 blocks) up to and past the profile limit."""
    er = [i for i, l in enumerate(lines) if l[:2] == "ER"]
    at = er[-1] if er else len(lines)
    j1 = next((l for l in lines if l[:2] == "J1"), "J1")
    add = []
    for k in range(rng.choice([3, 13, 14, 15, 16, 30])):
        add += ["T1 PROFILE %d" % (k + 2), j1, "J2    %d." % (k + 2)]
    lines[at:at] = add
    return lines


def op_tabs_case(lines, rng):
    """Tabs in place of blanks, lower-case ids, CR alone as a line end."""
    if not lines:
        return lines
    i = rng.randrange(len(lines))
    r = rng.random()
    if r < 0.4:
        lines[i] = lines[i].replace("    ", "\t", rng.randint(1, 5))
    elif r < 0.7:
        lines[i] = lines[i][:2].lower() + lines[i][2:]
    else:
        lines[i] = lines[i] + "\r" + lines[(i + 1) % len(lines)]
    return lines


def op_free(lines, rng):
    """Turn the deck into a free-format one: FR first, *F to switch conversion on, and the
    fields of the numeric records written as comma- or blank-separated values."""
    if any(l[:2] == "FR" for l in lines):
        return lines
    out = ["FR", "*F"]
    for l in lines:
        if l[:1] == "T" or l[:2] in ("EJ", "ER", "* ", "  ", "C "):
            out.append(l)
            continue
        vals = [l[2:8].strip()] + [l[8 * k - 8:8 * k].strip() for k in range(2, 11)]
        while vals and vals[-1] == "":
            vals.pop()
        sep = rng.choice([",", " ", ", ", ",,"])
        out.append(l[:2] + " " + sep.join(v if v else "" for v in vals))
    return out


def op_structure(lines, rng):
    """Put a structure, ice, encroachment or channel-improvement record before or after an X1."""
    x1 = [i for i, l in enumerate(lines) if l[:2] == "X1"]
    if not x1:
        return lines
    i = rng.choice(x1) + rng.choice([0, 1])
    rec = rng.choice(["SB", "SC", "BT", "IC", "ET", "CI", "X2", "X3", "X4", "X5", "NH", "NV", "KH", "QT", "RC"])
    for k in range(1, 11):
        if rng.random() < 0.7:
            rec = put_field(rec.ljust(2), k, rng.choice(LIMITS + REALS[:20] + ["0.5", "100", "1.5", "3", "0.035", "110"]), rng)
    lines.insert(i, rec.rstrip())
    return lines


OPS = [(op_free, 2), (op_structure, 8), (op_tabs_case, 3), (op_many_sections, 2), (op_many_profiles, 3), (op_counted_block, 8), (op_delete, 8), (op_dup, 6), (op_swap, 6), (op_move_end, 6), (mutate_fields, 25),
       (op_truncate, 4), (op_long_line, 2), (op_junk, 3), (op_id, 5), (op_insert, 6),
       (op_count_limit, 20), (op_pad_gr, 3)]


def main():
    seed = int(sys.argv[1])
    out = sys.argv[2]
    decks = sys.argv[3:]
    rng = random.Random(seed)
    src = rng.choice(decks)
    data = open(src, "rb").read().decode("latin-1")
    lines = data.replace("\r\n", "\n").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    funcs = [f for f, w in OPS for _ in range(w)]
    heavy = seed % 3 == 0  # every third variant stacks many mutations
    for _ in range(rng.randint(5, 30) if heavy else rng.choice([1, 1, 1, 2, 2, 3, 5, 8])):
        lines = rng.choice(funcs)(lines, rng)
    eol = "\r\n" if rng.random() < 0.08 else "\n"
    text = eol.join(lines) + (eol if rng.random() < 0.95 else "")
    if rng.random() < 0.05:
        text += "\x1a"
    with open(out, "wb") as f:
        f.write(text.encode("latin-1"))
    print(src)


if __name__ == "__main__":
    main()
