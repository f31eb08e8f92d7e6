"""The almanac against the published facts of tests/data/published-wide.csv: every row that
something computed can check agrees, or disagrees for the reason its known_miss column states
(and then still computes what that reason says). A row that starts agreeing fails here until its
reason is cleared: `python tests/python/published_wide.py --rewrite` rewrites the column."""

import collections

import pytest

import published_report as report
import published_wide as pw

NOTES, ROWS = pw.read()
RESULTS = pw.run(ROWS)
REWRITE = "python tests/python/published_wide.py --rewrite"


def test_the_table_is_well_formed():
    assert list(ROWS[0]) == [
        "kind",
        "name",
        "date",
        "city",
        "lat",
        "lng",
        "tz",
        "tradition",
        "value",
        "source",
        "check",
        "known_miss",
    ]
    words = collections.Counter(r["check"].split()[0] for r in ROWS)
    assert set(words) <= {
        "date",
        "nishita",
        "ekadashi",
        "parana",
        "tithi",
        "nakshatra",
        "moonrise",
        "sunrise",
        "sankranti",
        "solar_month",
        "eclipse",
        "none",
        "skip",
    }
    for row in ROWS:
        assert row["source"], row
        assert ("{DOUBTFUL}" in row["value"]) == (row["check"] == "skip doubtful"), row
        assert not (row["known_miss"] and row["check"].split()[0] in ("none", "skip")), row


def test_the_readme_reports_this_run():
    assert report.readme_table() == report.table(RESULTS), f"the README's agreement table is stale ({REWRITE})"


@pytest.mark.parametrize(
    "result",
    [r for r in RESULTS if r.status != "cannot"],
    ids=lambda r: f"{r.row['check']}-{r.row['date']}-{r.row['city']}",
)
def test_published_row(result):
    row = result.row
    if not row["known_miss"]:
        assert result.status == "agree", (
            f"{row['name']} ({row['source']}): engine {result.computed}, published {row['date']} "
            f"{row['value']}; if it is a known miss, state its cause ({REWRITE})"
        )
    else:
        assert result.status == "disagree", f"now agrees: clear its known_miss ({REWRITE})"
        assert report.stated(row)[0] == result.computed, (
            f"the engine now gives {result.computed}, not what known_miss states ({REWRITE})"
        )


def published(check, date, value="", city="New Delhi"):
    coords = dict(lat="28.6139", lng="77.2090") if city == "New Delhi" else dict(lat="", lng="")
    return dict(
        kind="x",
        name="x",
        date=date,
        city=city,
        tz="Asia/Kolkata",
        tradition="",
        value=value,
        source="s",
        check=check,
        known_miss="",
        **coords,
    )


@pytest.mark.parametrize(
    "rows,statuses",
    [
        # A {DISPUTED} group is a set of answers: the engine's Smartha Janmashtami 2025 at New Delhi is
        # 08-15 (Ashtami at nishita); the 08-16 row agrees only beside a disputed 08-15 one.
        ([published("date krishna_janmashtami", "2025-08-16")], ["disagree"]),
        (
            [
                published("date krishna_janmashtami", "2025-08-16"),
                published("date krishna_janmashtami", "2025-08-15", "{DISPUTED}"),
            ],
            ["agree", "agree"],
        ),
        # A nishita window is the night after the observance's day, dated by its morning side: the
        # engine's Smartha Janmashtami 2025 at New Delhi is 08-15, its nishita 00:01-00:49 on 08-16.
        (
            [
                published("nishita krishna_janmashtami", "2025-08-16", "00:04-00:47"),
                published("nishita krishna_janmashtami", "2025-08-16", "00:30-01:15"),
                published("nishita krishna_janmashtami", "2025-08-17", "00:04-00:47"),
            ],
            ["agree", "disagree", "disagree"],
        ),
        # The 3-minute tolerance: the Moon's upper limb rises visibly at 20:13:35 at New Delhi on
        # 2025-10-10.
        (
            [published("moonrise", "2025-10-10", "20:10"), published("moonrise", "2025-10-10", "20:11")],
            ["disagree", "agree"],
        ),
        # The K-th time of a value; an Indian page that names no place is New Delhi's.
        ([published("eclipse local_end #2", "2025-09-07", "21:00-01:27(+1)", "India (unstated)")], ["agree"]),
        # A catalogue id the catalogue lacks is a miss, not a crash; `none` cannot be checked.
        (
            [published("date no_such_day", "2025-01-13"), published("none a temple's programme", "2025-01-13")],
            ["disagree", "cannot"],
        ),
    ],
)
def test_judging(rows, statuses):
    assert [r.status for r in pw.run(rows)] == statuses


def test_rewrite_keeps_a_cause_only_for_the_value_it_explains():
    row = published("date lohri", "2024-01-13")
    stated = dict(row, known_miss="engine 2024-01-14; the lists keep the eve of 14 January")
    results = [
        pw.Result(stated, "disagree", "2024-01-14"),
        pw.Result(stated, "disagree", "2024-01-12", "Rule X. More"),
        pw.Result(stated, "agree", "2024-01-13"),
        pw.Result(row, "disagree", "2024-01-12"),
    ]
    assert [r["known_miss"] for r in report.rewrite(results)] == [
        "engine 2024-01-14; the lists keep the eve of 14 January",
        "engine 2024-01-12; Rule X",
        "",
        "engine 2024-01-12; cause not yet stated",
    ]
