"""Lunar months of a year: boundaries, names, adhik and kshaya months, the two reckonings."""

import pytest

import almarind._core as core
from conftest import NEW_DELHI, conforms, elongation, read_table, stub_keys

KEYS = stub_keys("LunarMonth")
MONTH_NAMES = [
    "Chaitra",
    "Vaishakha",
    "Jyeshtha",
    "Ashadha",
    "Shravana",
    "Bhadrapada",
    "Ashwin",
    "Kartik",
    "Margashirsha",
    "Pausha",
    "Magha",
    "Phalguna",
]
SYSTEMS = [("amant", 0.0), ("purnimant", 180.0)]


def ingresses_in(month, events):
    return [e for e in events if month["start_jd"] < e["jd"] <= month["end_jd"]]


@pytest.mark.parametrize("system,target", SYSTEMS)
@pytest.mark.parametrize("year", [1983, 2023, 2024, 2026])
def test_months_cover_the_year_without_gaps(year, system, target):
    months = core.py_compute_lunar_months(year, system)
    jan1 = core.py_datetime_to_jd(year, 1, 1, 0, 0, 0.0)
    next_jan1 = core.py_datetime_to_jd(year + 1, 1, 1, 0, 0, 0.0)
    assert months[0]["start_jd"] <= jan1 < months[0]["end_jd"]
    assert months[-1]["start_jd"] < next_jan1 <= months[-1]["end_jd"]
    for a, b in zip(months, months[1:]):
        assert a["end_jd"] == b["start_jd"]
    for m in months:
        conforms(m, "LunarMonth")
        assert 1 <= m["number"] <= 12 and m["name"] == MONTH_NAMES[m["number"] - 1]
        assert not (m["is_adhik"] and m["is_kshaya"])
        assert 29.0 < m["end_jd"] - m["start_jd"] < 30.0
        gap = (elongation(m["start_jd"]) - target + 180.0) % 360.0 - 180.0
        assert abs(gap) < 1e-4
    # Names advance one month at a time; an adhik month is followed by its nija month of the
    # same name, and a kshaya month swallows the month after its own.
    for a, b in zip(months, months[1:]):
        step = 0 if a["is_adhik"] else (2 if a["is_kshaya"] else 1)
        assert b["number"] == (a["number"] - 1 + step) % 12 + 1, (a, b)


def test_2023_has_adhik_shravana_named_after_the_following_month():
    months = core.py_compute_lunar_months(2023)
    adhik = [i for i, m in enumerate(months) if m["is_adhik"]]
    assert len(adhik) == 1
    first, nija = months[adhik[0]], months[adhik[0] + 1]
    assert (first["name"], first["number"]) == ("Shravana", 5)
    assert (nija["name"], nija["number"], nija["is_adhik"]) == ("Shravana", 5, False)
    # Published: adhik Shravana from the new moon of 17 July 2023 (UT evening) to 16 August.
    assert core.py_jd_to_datetime(first["start_jd"])[:3] == (2023, 7, 17)
    assert core.py_jd_to_datetime(first["end_jd"])[:3] == (2023, 8, 16)
    sankrantis = core.py_compute_sankrantis(2023)
    assert ingresses_in(first, sankrantis) == []
    assert [e["name"] for e in ingresses_in(nija, sankrantis)] == ["Simha Sankranti"]


def test_kshaya_month_is_named_after_its_earlier_ingress():
    months = core.py_compute_lunar_months(1983)
    kshaya = [m for m in months if m["is_kshaya"]]
    assert len(kshaya) == 1
    inside = ingresses_in(kshaya[0], core.py_compute_sankrantis(1983))
    assert [e["name"] for e in inside] == ["Makar Sankranti", "Kumbha Sankranti"]
    assert (kshaya[0]["name"], kshaya[0]["number"]) == ("Pausha", 10)


@pytest.mark.parametrize(
    "text,same_as",
    [
        ("PURNIMANT", "purnimant"),
        ("Purnimant", "purnimant"),
        ("purnima", "amant"),
        ("full", "amant"),
        ("", "amant"),
        ("amanta", "amant"),
    ],
)
def test_system_text(text, same_as):
    assert core.py_compute_lunar_months(2024, text) == core.py_compute_lunar_months(2024, same_as)


def test_default_system_is_amant_and_differs_from_purnimant():
    amant = core.py_compute_lunar_months(2024)
    assert amant == core.py_compute_lunar_months(2024, "amant")
    assert amant == core.py_compute_lunar_months(year=2024, system="amant")
    assert amant != core.py_compute_lunar_months(2024, "purnimant")


@pytest.mark.parametrize("value", [None, 1, b"purnimant"])
def test_system_must_be_text(value):
    with pytest.raises(TypeError, match="^argument 'system': "):
        core.py_compute_lunar_months(2024, value)


@pytest.mark.parametrize("year", [2023, 2024])
def test_month_holding_an_ingress_is_named_by_it(year):
    sankrantis = core.py_compute_sankrantis(year)
    mesha, meena = sankrantis[3], sankrantis[2]

    def holding(months, event):
        (m,) = [m for m in months if m["start_jd"] < event["jd"] <= m["end_jd"]]
        return m["name"], m["number"]

    amant = core.py_compute_lunar_months(year, "amant")
    assert holding(amant, mesha) == ("Chaitra", 1)
    assert holding(amant, meena) == ("Phalguna", 12)


# ---- full-moon months against published dates --------------------------------------------------


@pytest.mark.parametrize("row", read_table("purnimanta-months.csv"), ids=lambda r: f"{r['observance']}-{r['date']}")
def test_purnimanta_month_of_published_dates(row):
    y, m, d = (int(x) for x in row["date"].split("-"))
    lat, lng, alt, offset = NEW_DELHI
    sunrise = core.py_compute_sun_data(y, m, d, lat, lng, alt, offset)["sunrise_jd"]
    months = core.py_compute_lunar_months(y, "purnimant")
    if row["half"] == "purnima":
        month = min(months, key=lambda mo: abs(mo["end_jd"] - sunrise))
        assert abs(month["end_jd"] - sunrise) < 1.5  # evening observances fall the day before
    else:
        (month,) = [mo for mo in months if mo["start_jd"] < sunrise <= mo["end_jd"]]
        # The month's new moon splits it: dark half first, bright half after.
        new_moon = next(
            a["start_jd"]
            for a in core.py_compute_lunar_months(y)
            if month["start_jd"] < a["start_jd"] < month["end_jd"]
        )
        assert (sunrise > new_moon) == (row["half"] == "bright")
    assert month["name"] == row["month"]
    if row["adhik"]:
        assert month["is_adhik"] == (row["adhik"] == "yes")


@pytest.mark.parametrize("year", [2023, 2024, 2025, 2026, 2027, 1983])
def test_full_moon_month_takes_the_new_moon_month_of_its_closing_full_moon(year):
    """Cross-check with the new-moon months: same name and flags as the month holding the closing
    full moon; the dark half lies in the new-moon month before."""
    amant = (
        core.py_compute_lunar_months(year - 1)[:-1]
        + core.py_compute_lunar_months(year)
        + core.py_compute_lunar_months(year + 1)[1:]
    )
    for p in core.py_compute_lunar_months(year, "purnimant"):
        (holder,) = [a for a in amant if a["start_jd"] < p["end_jd"] <= a["end_jd"]]
        assert [p[k] for k in KEYS[:4]] == [holder[k] for k in KEYS[:4]]
        assert p["start_jd"] < holder["start_jd"] < p["end_jd"]


@pytest.mark.parametrize(
    "year,bright,dark",
    [
        # Mesha ingress 13 April 2024 after the new moon of 8 April: in the bright half of the month
        # that closes at Hanuman Jayanti (Chaitra Purnima, 23 April 2024).
        (2024, "Chaitra", None),
        # Mesha ingress 14 April 2025 before the new moon of 27 April: dark half of Vaishakha, which
        # closes at Buddha Purnima (12 May 2025).
        (2025, None, "Vaishakha"),
    ],
)
def test_mesha_ingress_in_the_bright_and_the_dark_half(year, bright, dark):
    mesha = core.py_compute_sankrantis(year)[3]
    (month,) = [
        m for m in core.py_compute_lunar_months(year, "purnimant") if m["start_jd"] < mesha["jd"] <= m["end_jd"]
    ]
    new_moon = next(
        a["start_jd"] for a in core.py_compute_lunar_months(year) if month["start_jd"] < a["start_jd"] < month["end_jd"]
    )
    in_bright = mesha["jd"] > new_moon
    assert in_bright == (bright is not None)
    assert month["name"] == (bright or dark)


def test_2023_adhik_shravana_in_full_moon_months():
    """The adhik new-moon month of 17 July to 16 August 2023 (see above) holds the full moon of
    1 August: the full-moon month closing there is adhik Shravana, the next one nija Shravana,
    which closes at Raksha Bandhan's full moon."""
    months = core.py_compute_lunar_months(2023, "purnimant")
    ends = [core.py_jd_to_datetime(m["end_jd"])[:3] for m in months]
    adhik = months[ends.index((2023, 8, 1))]
    nija = months[ends.index((2023, 8, 1)) + 1]
    assert (adhik["name"], adhik["is_adhik"]) == ("Shravana", True)
    assert (nija["name"], nija["is_adhik"]) == ("Shravana", False)
    assert core.py_jd_to_datetime(nija["end_jd"])[:3] == (2023, 8, 31)
    assert [m["is_adhik"] for m in months].count(True) == 1


def test_2027_february_full_moon_month_is_phalguna():
    """20 February to 22 March 2027 holds the Meena ingress in its bright half: it is Phalguna (its
    closing full moon lies in new-moon Phalguna), not Chaitra."""
    months = core.py_compute_lunar_months(2027, "purnimant")
    (m,) = [m for m in months if core.py_jd_to_datetime(m["start_jd"])[:3] == (2027, 2, 20)]
    assert (m["name"], m["number"], core.py_jd_to_datetime(m["end_jd"])[:3]) == ("Phalguna", 12, (2027, 3, 22))
