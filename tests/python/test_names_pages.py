"""The names on the terminal's pages, tables and machine forms in each language: the labels and
the calendar words in the script, the keys of the machine forms in English, and the columns
aligned as a terminal shows the script."""

import datetime as dt
import json
import unicodedata

import pytest

import almarind
from almarind.__main__ import main
from almarind.names import name
from test_names import SCRIPTS, in_script


@pytest.mark.parametrize(
    "args",
    [
        ["day", "2027-01-15", "--place", "Chennai"],
        ["month", "2027-01", "--place", "Chennai", "--extras"],
        ["festivals", "2027", "--place", "Chennai"],
        ["ekadashis", "2027", "--place", "Houston, US"],
    ],
)
@pytest.mark.parametrize("fmt", ["text", "json", "csv", "ics"])
def test_the_terminal_writes_names_in_the_script(args, fmt, capsysbinary):
    assert main([*args, "--format", fmt, "--lang", "ta"]) == 0
    out = capsysbinary.readouterr().out.decode()
    assert any(unicodedata.name(c, "").startswith("TAMIL") for c in out)
    assert main([*args, "--format", fmt]) == 0
    english = capsysbinary.readouterr().out.decode()
    assert not any(unicodedata.name(c, "").startswith("TAMIL") for c in english)


@pytest.mark.parametrize("args", [["--year", "2027"], ["--timeline"]])
@pytest.mark.parametrize("fmt", ["text", "json", "csv"])
def test_the_shraddha_in_a_script(args, fmt, capsysbinary):
    assert main(["shraddha", "2020-05-10", *args, "--format", fmt, "--lang", "hi"]) == 0
    out = capsysbinary.readouterr().out.decode()
    assert "कृष्ण तृतीया" in out or "वैशाख" in out
    if fmt == "json" and "--timeline" in args:
        record = json.loads(out)
        assert record["death_masa"] == "वैशाख" and record["monthly_shraddhas"][0]["tithi_name"] == "कृष्ण तृतीया"


def test_the_terminal_refuses_an_unknown_lang(capsys):
    with pytest.raises(SystemExit) as done:
        main(["day", "--lang", "klingon"])
    assert done.value.code == 2
    assert "'klingon'" in capsys.readouterr().err


def test_the_labels_of_every_language_are_complete_and_the_calendar_words_are_the_cldr():
    babel = pytest.importorskip("babel")
    from almarind.names import _labels, label, month_name, weekday_name

    tables = _labels()
    assert set(tables) == set(SCRIPTS)
    keys = set(tables["hi"]["labels"])
    for lang in SCRIPTS:
        assert set(tables[lang]["labels"]) == keys, lang
        assert all(in_script(w, lang) for w in tables[lang]["labels"].values()), lang
        locale = babel.Locale.parse(lang)
        for n in range(7):  # Sunday first; Babel counts from Monday
            assert weekday_name(n, lang) == unicodedata.normalize("NFC", locale.days["format"]["wide"][(n + 6) % 7])
            assert weekday_name(n, lang, short=True) == unicodedata.normalize(
                "NFC", locale.days["format"]["abbreviated"][(n + 6) % 7]
            )
        for m in range(1, 13):
            assert month_name(m, lang) == unicodedata.normalize("NFC", locale.months["format"]["wide"][m])
        for calendar, code in (("Tamil", "ta"), ("Odia", "or")):
            assert label(calendar, lang) == unicodedata.normalize("NFC", locale.languages[code])
    english = (weekday_name(0, "en"), month_name(9, "en", short=True), label("Sunrise", "en"))
    assert english == ("Sunday", "Sep", "Sunrise")
    with pytest.raises(LookupError, match="'Sunrize'"):
        label("Sunrize", "ta")
    with pytest.raises(ValueError, match="'xx'"):
        weekday_name(0, "xx")


# What each page prints in Tamil and Telugu, and the English that must be gone from it.
PAGES = [
    (
        ["day", "2027-01-15", "--place", "Chennai"],
        "ta",
        ["பஞ்சாங்கம்: வெள்ளி, 15 ஜனவரி 2027", "சூரிய உதயம்", "திதி", "நட்சத்திரம்", "ராகு காலம்", "தை 1"],
        ["Sunrise", "Tithi", "Nakshatra", "Friday", "January", "Day windows", "Choghadiya"],
    ),
    (
        ["day", "2027-01-15", "--place", "Hyderabad, IN"],
        "te",
        ["పంచాంగం: శుక్రవారం, 15 జనవరి 2027", "సూర్యోదయం", "తిథి", "నక్షత్రం", "శుక్రవారం"],
        ["Sunrise", "Tithi", "Vara", "Friday", "January"],
    ),
    (
        ["month", "2027-01", "--place", "Chennai", "--extras"],
        "ta",
        ["ஜனவரி 2027", "தேதி", "வெள். 01", "சந்திர உதயம்", "தைப்பொங்கல்", "போகிப் பண்டிகை"],
        ["January", "Fri 01", "tithi until", "moonrise", "observances"],
    ),
    (
        ["ekadashis", "2027", "--place", "Edison, US"],
        "te",
        ["ఏకాదశులు 2027", "సఫలా ఏకాదశి (స్మార్త)", "పారణ", "శని 02 జన 2027"],
        ["Ekadashis of", "(Smartha)", "parana", "Sat 02 Jan"],
    ),
    (
        ["ekadashis", "2027", "--place", "Edison, US", "--format", "csv"],
        "te",
        ["date,weekday,name,", "శనివారం", "సఫలా ఏకాదశి (స్మార్త)", "03 జన"],
        ["Saturday", "(Smartha)", "Jan"],
    ),
    (
        ["ekadashis", "2027", "--place", "Edison, US", "--format", "ics"],
        "te",
        ["SUMMARY:సఫలా ఏకాదశి (స్మార్త)", "SUMMARY:పారణ: సఫలా ఏకాదశి (వైష్ణవ)"],
        ["SUMMARY:సఫలా ఏకాదశి (Smartha)", "SUMMARY:Parana"],
    ),  # the descriptions stay English prose
    (
        ["shraddha", "2020-05-10", "--timeline", "--place", "Chennai"],
        "ta",
        ["சிராத்தம்: மரணம் 2020-05-10", "மூன்றாம் நாள்", "மாதாந்திர", "மகாளய பட்சம்"],
        ["timeline", "third day", "Monthly", "Pitru paksha"],
    ),
    (["catalogue", "pongal"], "ta", ["தைப்பொங்கல் (Thai Pongal)", "பெயர்"], ["name (other names)"]),
]


@pytest.mark.parametrize("args, lang, printed, gone", PAGES)
def test_the_pages_print_their_labels_in_the_language(args, lang, printed, gone, capsysbinary):
    assert main([*args, "--lang", lang]) == 0
    out = capsysbinary.readouterr().out.decode().replace("\r\n ", "")  # an ICS line unfolded
    for text in printed:
        assert text in out, text
    for text in gone:
        assert text not in out, text


def test_machine_forms_keep_their_english_keys(capsysbinary):
    for fmt in ("json", "csv"):
        assert (
            main(
                ["month", "2027-01", "--place", "Chennai", "--format", fmt, "--machine"] * (fmt == "csv")
                or ["month", "2027-01", "--place", "Chennai", "--format", fmt]
            )
            == 0
        )
        english = capsysbinary.readouterr().out.decode()
        args = ["month", "2027-01", "--place", "Chennai", "--format", fmt, "--lang", "ta"]
        assert main(args + ["--machine"] * (fmt == "csv")) == 0
        tamil = capsysbinary.readouterr().out.decode()
        if fmt == "json":

            def keys(value):
                if isinstance(value, dict):
                    return {k: keys(v) for k, v in value.items()}
                return [keys(v) for v in value] if isinstance(value, list) else None

            assert keys(json.loads(tamil)) == keys(json.loads(english))
        else:
            assert tamil.splitlines()[0] == english.splitlines()[0]
    assert main(["catalogue", "diwali", "--format", "json", "--lang", "gu"]) == 0
    entry = next(e for e in json.loads(capsysbinary.readouterr().out.decode()) if e["id"] == "diwali_lakshmi_puja")
    assert set(entry) == {"id", "name", "aliases", "kind", "tradition", "regions", "rule"}
    assert entry["name"] == "દિવાળી" and entry["aliases"][:2] == ["Diwali (Lakshmi Puja)", "Diwali"]


def test_a_table_in_a_script_changes_the_name_columns_alone():
    pytest.importorskip("pyarrow")
    first, last = dt.date(2027, 1, 10), dt.date(2027, 1, 20)
    english = almarind.table(almarind.CHENNAI, first, last)
    tamil = almarind.table(almarind.CHENNAI, first, last, lang="ta")
    assert tamil.schema == english.schema
    named = {
        "tithi_name": "tithi",
        "nakshatra_name": "nakshatra",
        "yoga_name": "yoga",
        "karana_name": "karana",
        "paksha": "paksha",
        "lunar_month_name": "lunar_month",
    }
    for column in english.column_names:
        if column in named:
            assert tamil.column(column).to_pylist() == [
                name(named[column], w, "ta") for w in english.column(column).to_pylist()
            ], column
        else:
            assert tamil.column(column).equals(english.column(column)), column
    assert "தை" not in tamil.column("lunar_month_name").to_pylist()  # a lunar month, not the solar
    with pytest.raises(ValueError, match="'xx'"):
        almarind.table(almarind.CHENNAI, first, last, lang="xx")


def test_a_text_page_aligns_its_columns_as_a_terminal_shows_the_script():
    """A vowel sign or virama takes no column of its own: the cells after a Tamil or Bengali
    label start in one column however many marks the labels hold."""
    from almarind.output.text import _table, _width

    rows = [("நட்சத்திரம்", "a"), ("திதி", "b"), ("கிழமை", "c"), ("সূর্যোদয়", "d")]
    lines = _table(rows)
    assert len({_width(line[: line.index(cell)]) for line, (_, cell) in zip(lines, rows)}) == 1
    assert _width("நட்சத்திரம்") == 8 and _width("Sunrise") == 7  # its three viramas take none
