"""Loads the exports of one archive as a researcher would, with Python's csv and
json modules (and pandas where it is installed), and checks that each column has
the type its table gives and that the long rows' ratings and times are the wide
rows'. Arguments: the wide CSV, the wide JSON, the long CSV and the long JSON
Lines; a failure is said on standard error with status 1."""

import csv
import json
import sys


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def check(condition, message):
    if not condition:
        fail(message)


def whole_or_empty(text):
    return None if text == "" else int(text)


def main(wide_csv, wide_json, long_csv, long_json):
    with open(wide_csv, newline="") as f:
        wide = list(csv.DictReader(f))
    with open(wide_json) as f:
        objects = json.load(f)
    with open(long_csv, newline="") as f:
        rows = list(csv.DictReader(f))
    with open(long_json) as f:
        lines = [json.loads(line) for line in f]

    check(len(wide) == len(objects) > 0, "the wide CSV and JSON have as many testings")
    by_testing = {}
    for row, obj in zip(wide, objects):
        check(row["damaged"] in ("true", "false"), "damaged is true or false in CSV: " + row["damaged"])
        check(isinstance(obj["damaged"], bool), "damaged is a boolean in JSON")
        check(isinstance(obj["testing"], int) and int(row["testing"]) == obj["testing"], "testing is a number")
        check(row["station"] == obj["station"] and len(obj["station"]) == 36, "each row has its station's id")
        if obj["damaged"]:
            continue
        check(isinstance(obj["ratio_e"], float), "a real is a plain number in JSON")
        check(abs(float(row["ratio_e"]) - obj["ratio_e"]) < 1e-9, "the CSV's real is the JSON's")
        check(all(isinstance(level, int) for level in obj["levels"]), "the levels are whole numbers")
        check(int(row["level_F1"]) == obj["levels"][0], "the CSV's level is the JSON's")
        for n in range(1, 49):
            check(isinstance(obj[f"rating_{n}"], int) and 1 <= obj[f"rating_{n}"] <= 5, "a rating is 1 to 5")
            check(int(row[f"rating_{n}"]) == obj[f"rating_{n}"], "the CSV's rating is the JSON's")
            check(whole_or_empty(row[f"rt_{n}"]) == obj[f"rt_{n}"], "the CSV's time is the JSON's")
            check(row[f"input_{n}"] in ("key", "touch", "") and obj[f"input_{n}"] in ("key", "touch", None),
                  "input is key or touch")
        check(len(obj["vizora_pic_sha256"] or "") in (0, 64), "a digest is 64 hex digits")
        by_testing[(obj["station"], obj["testing"])] = obj

    check(len(rows) == len(lines) == 48 * len(wide), "the long rows are 48 a testing")
    for row, line in zip(rows, lines):
        check(row["aborted"] == "false" and line["aborted"] is False, "no run aborted among the stored")
        check(isinstance(line["portrait"], int) and int(row["portrait"]) == line["portrait"], "portrait is a number")
        obj = by_testing.get((line["station"], line["testing"]))
        if obj is None:
            continue
        n = line["portrait"]
        check(line["rating"] == obj[f"rating_{n}"] == int(row["rating"]), "the long rows' rating is the wide rows'")
        check(line["rt_ms"] == obj[f"rt_{n}"] == whole_or_empty(row["rt_ms"]), "the long rows' time is the wide rows'")
        check(line["moves"] == obj[f"moves_{n}"], "the long rows' moves are the wide rows'")
        check(line["input"] == obj[f"input_{n}"] and row["input"] == (line["input"] or ""), "input agrees")
        check(line["participant"] == obj["participant"] and row["participant"] == (line["participant"] or ""),
              "the participant agrees")

    try:
        import pandas
    except ImportError:
        return
    frame = pandas.read_csv(wide_csv)
    check(frame["rating_1"].dtype.kind == "i", "pandas reads the ratings as whole numbers")
    check(frame["ratio_e"].dtype.kind == "f", "pandas reads the reals as numbers")
    check(frame["damaged"].dtype.kind == "b", "pandas reads damaged as a boolean")
    long = pandas.read_json(long_json, lines=True)
    check(long["rating"].dtype.kind == "i" and len(long) == 48 * len(frame), "pandas reads the long rows")


if __name__ == "__main__":
    main(*sys.argv[1:])
