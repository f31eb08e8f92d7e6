"""The reports of the published facts' judgement (published_wide.py): each miss's cause, the
known_miss column rewritten from a run, the agreement by kind and by region (the README's table),
and the misses grouped by kind and cause with the invariants that fail today."""

from __future__ import annotations

import collections
import re

from published_wide import README, Result, kind_of, place_of, region_of

# ---- the known misses ---------------------------------------------------------------------------


def stated(row: dict[str, str]) -> tuple[str, str]:
    """A known_miss split into the engine's value it states and the cause."""
    m = re.match(r"engine (.*?)(?:; (.*))?$", row["known_miss"])
    return (m.group(1), m.group(2) or "") if m else ("", row["known_miss"])


def short(reasoning: str) -> str:
    """The first sentence of the engine's reasoning."""
    return reasoning.split(". ")[0].rstrip(".")


# The cause of a miss where the engine states none of its own.
DEFAULT_CAUSES = {
    "moonrise": "the printed moonrise is more than 3 minutes from the visible rising (the Moon's "
    "upper limb with refraction) at the place",
    "sankranti": "the ingress is more than 3 minutes from the printed one",
}


def cause_of(result: Result) -> str:
    """A disagreeing row's cause: the stated one, else the engine's first words, else the default."""
    word = result.row["check"].split()[0]
    if stated(result.row)[1]:
        return stated(result.row)[1]
    if result.computed.startswith("no catalogue entry"):
        return "the catalogue has no such observance"
    return short(result.cause) or DEFAULT_CAUSES.get(word) or "cause not yet stated"


def rewrite(results: list[Result]) -> list[dict[str, str]]:
    """The rows with known_miss from this run: cleared where they agree; where they disagree the
    engine's value, and the stated cause while that value is the one it was stated for (else the
    engine's own reasoning: a cause written for another value would no longer be true)."""
    rows = []
    for r in results:
        row = dict(r.row)
        if r.status == "disagree":
            if stated(row)[0] != r.computed:
                row["known_miss"] = ""
            row["known_miss"] = f"engine {r.computed}; {cause_of(Result(row, r.status, r.computed, r.cause))}"
        else:
            row["known_miss"] = ""
        rows.append(row)
    return rows


# ---- reports ------------------------------------------------------------------------------------


def agreement(results: list[Result], by) -> list[tuple[str, int, int]]:  # noqa: ANN001
    counts: dict[str, list[int]] = collections.defaultdict(lambda: [0, 0])
    for r in results:
        if r.status != "cannot":
            c = counts[by(r.row)]
            c[0] += r.status == "agree"
            c[1] += 1
    return sorted(((k, v[0], v[1]) for k, v in counts.items()), key=lambda t: (-t[2], t[0]))


def table(results: list[Result]) -> str:
    checked = [r for r in results if r.status != "cannot"]
    agree = sum(r.status == "agree" for r in checked)
    lines = [
        f"{agree} of {len(checked)} checks agree ({100 * agree / len(checked):.1f} %); "
        f"{sum(r.row['check'].startswith('skip') for r in results)} doubtful rows skipped, "
        f"{sum(r.row['check'].startswith('none') for r in results)} rows that nothing computed "
        "can check.",
        "",
    ]
    for title, by in (("kind", kind_of), ("region", region_of)):
        rows = agreement(results, by)
        width = max(len(k) for k, *_ in rows)
        lines += [f"| {title:<{width}} | agree | checks |     % |", f"| {'-' * width} | ----: | -----: | ----: |"]
        lines += [f"| {k:<{width}} | {g:5d} | {n:6d} | {100 * g / n:5.1f} |" for k, g, n in rows]
        lines.append("")
    return "\n".join(lines).rstrip() + "\n"


BEGIN, END = "<!-- published-agreement -->", "<!-- /published-agreement -->"


def readme_table() -> str:
    """The agreement table the README shows now."""
    text = README.read_text(encoding="utf-8")
    return text[text.index(BEGIN) + len(BEGIN) : text.index(END)].lstrip("\n")


def readme(results: list[Result]) -> None:
    text = README.read_text(encoding="utf-8")
    start, end = text.index(BEGIN) + len(BEGIN), text.index(END)
    README.write_text(text[:start] + "\n" + table(results) + text[end:], encoding="utf-8")


def misses(results: list[Result]) -> str:
    out = [
        "# The misses against the published facts",
        "",
        "Written by `python tests/python/published_wide.py --misses FILE` from "
        "tests/data/published-wide.csv, where each row keeps its source page. `engine` is what the "
        "almanac computes, `published` what the row prints; the cause is the row's known_miss "
        "(or the engine's own reasoning). A check `date ID` names a catalogue id: an id the "
        "catalogue lacks (lohri, bhogi, kanuma, first_onam, ...) is the one a new entry should "
        "take, or the row's check should be changed to the id chosen. When a rule is fixed, its "
        "rows start agreeing and the test fails until `--rewrite` clears their known_miss.",
        "",
        table(results),
    ]
    grouped: dict[str, dict[str, list[Result]]] = collections.defaultdict(lambda: collections.defaultdict(list))
    for r in results:
        if r.status == "disagree":
            grouped[kind_of(r.row)][cause_of(r)].append(r)
    for kind in sorted(grouped, key=lambda k: -sum(len(v) for v in grouped[k].values())):
        out += [f"## {kind}", ""]
        for cause, rs in sorted(grouped[kind].items(), key=lambda kv: -len(kv[1])):
            out.append(f"- {cause}")
            for r in rs:
                row = r.row
                what = row["check"].split(None, 1)[1] if " " in row["check"] else row["check"]
                published = row["date"] + (
                    f" {row['value']}" if row["value"] and row["check"].split()[0] not in ("date", "ekadashi") else ""
                )
                out.append(
                    f"  - {what} at {place_of(row).name} [{region_of(row)}]: engine {r.computed}, "
                    f"published {published} ({row['name']}; {row['tradition']})"
                )
        out.append("")
    out += invariant_misses()
    return "\n".join(out)


def invariant_misses() -> list[str]:
    """The invariants that fail today (tests/data/invariant-failures.csv), by invariant and place."""
    import invariants

    reasons, cases = invariants.read_failures()
    out = [
        "# Invariants that fail today",
        "",
        "Strict expected failures of tests/python/test_invariants.py, from a run over 1900-2100 "
        "(`python tests/python/invariants.py --jobs 4 --write`); remove a case from "
        "tests/data/invariant-failures.csv (or rerun that command) when a fix makes it pass.",
        "",
    ]
    for invariant in invariants.INVARIANTS:
        mine = sorted((k, v) for k, v in cases.items() if k[0] == invariant)
        if not mine:
            continue
        years = len({(k[1], k[2]) for k, _ in mine})
        out += [
            f"## {invariant}: {years} place-years of {len(invariants.PLACES) * 201}",
            "",
            f"Reason: {reasons.get(invariant, 'not yet stated')}",
            "",
        ]
        for place in invariants.PLACES:
            here = [(k[2], v) for k, v in mine if k[1] == place]
            if here:
                out.append(f"- {place} ({len(here)} years): " + "; ".join(f"{y}: {v}" for y, v in here[:3]))
        out.append("")
    return out
