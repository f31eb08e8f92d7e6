"""Names in the reader's script: every printed name in every script, the published regional forms,
and ``lang=`` through the typed results and the terminal."""

import datetime as dt
import json
import unicodedata

import pytest

import almarind
import almarind._core as core
from almarind.names import LANGS, localise, name, observance_name
from almarind.observance.catalogue import load_catalogue
from almarind.results.extras import CALENDARS, day_extras

# The Unicode block of each script (the first letter's name begins with it).
SCRIPT_OF = {
    "hi": "DEVANAGARI",
    "ta": "TAMIL",
    "te": "TELUGU",
    "kn": "KANNADA",
    "ml": "MALAYALAM",
    "bn": "BENGALI",
    "gu": "GUJARATI",
    "or": "ORIYA",
}
SCRIPTS = tuple(SCRIPT_OF)


def in_script(text, lang):
    """Whether every letter of ``text`` is of ``lang``'s script (spaces, brackets, digits aside)."""
    letters = [c for c in text if unicodedata.category(c)[0] in "LM"]
    return bool(letters) and all(unicodedata.name(c).startswith(SCRIPT_OF[lang]) for c in letters)


@pytest.fixture(scope="module")
def year_at_chennai():
    return almarind.days(dt.date(2027, 1, 1), dt.date(2027, 12, 31), almarind.CHENNAI, extras=True)


def printed_names(days):
    """Every (vocabulary, name) the engine prints: its name tables and a year of days with their
    extras, the sixty samvatsaras and the twelve sankrantis."""
    tables = core.name_tables()
    found = {(kind, n) for kind in ("tithi", "nakshatra", "yoga", "karana", "paksha") for n in tables[kind]}
    found |= {("lunar_month", n) for n in tables["lunar_month"] if n != "Unknown"}
    for d in days:
        x = d.extras
        found |= {
            ("vara", d.vara),
            ("rasi", x.moon.rasi),
            ("rasi", x.sun.rasi),
            ("ayana", x.sun.ayana),
            ("ritu", x.sun.ritu),
        }
        found |= {("window", w.name) for w in d.windows} | {("choghadiya", c.name) for c in d.choghadiya}
        found |= {("planet", h.lord) for h in x.horas} | {("planet", d.nakshatra.lord)}
        found |= {(f"{c}_month", getattr(x, c).month) for c in CALENDARS}
        m = x.muhurtas
        found |= {
            ("period", p.name)
            for p in (m.brahma_muhurta, *m.durmuhurtam, *m.varjyam, *m.amrit_kalam, m.pradosha)
            if p is not None
        }
    found |= {
        ("samvatsara", day_extras(dt.date(y, 6, 1), almarind.CHENNAI).samvat.samvatsara) for y in range(1990, 2050)
    }
    found |= {("sankranti", s.name) for s in almarind.sankrantis(2027, almarind.CHENNAI)}
    found.add(("period", "Sutak"))
    return found


def test_every_printed_name_is_written_in_every_script(year_at_chennai):
    names = printed_names(year_at_chennai)
    assert len({n for v, n in names if v == "samvatsara"}) == 60
    assert len({n for v, n in names if v == "planet"}) == 9
    for lang in SCRIPTS:
        written = {(v, n): name(v, n, lang) for v, n in names}
        bad = {k: w for k, w in written.items() if not in_script(w, lang)}
        assert not bad, (lang, bad)
        # Within a vocabulary, distinct names stay distinct in every script but Tamil, whose
        # letters do not tell voiced or aspirated consonants apart.
        if lang != "ta":
            for vocabulary in {v for v, _ in names}:
                forms = [w for (v, _), w in written.items() if v == vocabulary]
                assert len(forms) == len(set(forms)), (lang, vocabulary)


# Published forms: the regional months as in the sources cited in data/names.toml, and Sanskrit
# names as almanacs in each script print them.
@pytest.mark.parametrize(
    "vocabulary, english, lang, expected",
    [
        ("tamil_month", "Chithirai", "ta", "சித்திரை"),
        ("tamil_month", "Margazhi", "ta", "மார்கழி"),
        ("tamil_month", "Thai", "ta", "தை"),
        ("bengali_month", "Boishakh", "bn", "বৈশাখ"),
        ("bengali_month", "Ogrohayon", "bn", "অগ্রহায়ণ"),
        ("malayalam_month", "Chingam", "ml", "ചിങ്ങം"),
        ("odia_month", "Ashadha", "or", "ଆଷାଢ଼"),
        ("tamil_month", "Thai", "hi", "तै"),
        ("tithi", "Krishna Ekadashi", "hi", "कृष्ण एकादशी"),
        ("nakshatra", "Purva Phalguni", "hi", "पूर्व फल्गुनी"),
        ("nakshatra", "Jyeshtha", "hi", "ज्येष्ठा"),
        ("lunar_month", "Jyeshtha", "hi", "ज्येष्ठ"),
        ("lunar_month", "Adhika Shravana", "hi", "अधिक श्रावण"),
        ("samvatsara", "Vishvavasu", "te", "విశ్వావసు"),
        ("samvatsara", "Parabhava", "kn", "ಪರಾಭವ"),
        ("window", "Rahu Kalam", "ta", "ராகு காலம்"),
        ("window", "Gulika Kalam", "ta", "குளிகை"),
        ("tithi", "Ekadashi", "ta", "ஏகாதசி"),
        ("tithi", "Shukla Pratipada", "ta", "வளர்பிறை பிரதமை"),
        ("tithi", "Amavasya", "ta", "அமாவாசை"),
        ("tithi", "Krishna Ekadashi", "te", "కృష్ణ ఏకాదశి"),
        ("tithi", "Purnima", "te", "పౌర్ణమి"),
        ("tithi", "Amavasya", "kn", "ಅಮಾವಾಸ್ಯೆ"),
        ("tithi", "Navami", "ml", "നവമി"),
        ("nakshatra", "Ardra", "ta", "திருவாதிரை"),
        ("nakshatra", "Shravana", "ml", "തിരുവോണം"),
        ("nakshatra", "Chitra", "te", "చిత్ర"),
        ("samvatsara", "Vikari", "te", "వికారి"),
        ("samvatsara", "Sharvari", "ta", "சார்வரி"),
        ("vara", "Ravivara", "ta", "ஞாயிறு"),
        ("vara", "Ravivara", "te", "ఆదివారం"),
        ("vara", "Guruvara", "bn", "বৃহস্পতিবার"),
        ("yoga", "Ayushman", "bn", "আয়ুষ্মান"),
        ("karana", "Vishti", "gu", "વિષ્ટિ"),
        ("vara", "Somavara", "bn", "সোমবার"),
        ("nakshatra", "Bharani", "ml", "ഭരണി"),
        ("rasi", "Meena", "or", "ମୀନ"),
    ],
)
def test_published_forms(vocabulary, english, lang, expected):
    assert name(vocabulary, english, lang) == expected


@pytest.mark.parametrize(
    "ident, devanagari, lang, expected",
    [
        ("pongal", "पोंगल", "ta", "தைப்பொங்கல்"),
        ("puthandu", "पुथाण्डु", "ta", "தமிழ்ப் புத்தாண்டு"),
        ("pohela_boishakh", "पहेला बैशाख", "bn", "পহেলা বৈশাখ"),
        ("ugadi", "युगादि", "te", "ఉగాది"),
        ("holi", "होली", "hi", "होली"),
        ("ram_navami", "राम नवमी", "gu", "રામ નવમી"),
        ("kali_puja", "काली पूजा", "bn", "কালীপূজা"),
        # As the regions' calendars print them (the lists cited in data/names.toml).
        ("bhogi", "भोगी", "te", "భోగి"),
        ("pongal", "पोंगल", "te", "పొంగల్"),
        ("mattu_pongal", "माट्टु पोङ्गल्", "te", "కనుమ"),
        ("kaanum_pongal", "काणुम् पोङ्गल्", "te", "ముక్కనుమ"),
        ("kanuma", "कनुमा", "te", "కనుమ"),
        ("bhogi", "भोगी", "ta", "போகிப் பண்டிகை"),
        ("mattu_pongal", "माट्टु पोङ्गल्", "ta", "மாட்டுப் பொங்கல்"),
        ("ganesh_chaturthi", "गणेश चतुर्थी", "te", "వినాయక చవితి"),
        ("ganesh_chaturthi", "गणेश चतुर्थी", "ta", "விநாயகர் சதுர்த்தி"),
        ("krishna_janmashtami", "कृष्ण जन्माष्टमी", "ta", "கிருஷ்ண ஜெயந்தி"),
        ("onam", "ओणम्", "ml", "തിരുവോണം"),
        ("onam_uthradom", "उत्राटम्", "ml", "ഒന്നാം ഓണം"),
        ("vishu", "विषु", "ml", "വിഷു"),
        ("ugadi", "युगादि", "kn", "ಯುಗಾದಿ"),
        ("bali_pratipada", "बलि प्रतिपदा", "kn", "ಬಲಿಪಾಡ್ಯಮಿ"),
        ("durga_puja_saptami", "महासप्तमी", "bn", "দুর্গাপূজা (মহাসপ্তমী)"),
        ("jagannath_rath_yatra", "जगन्नाथ रथ यात्रा", "or", "ରଥଯାତ୍ରା"),
        ("jagannath_rath_yatra", "जगन्नाथ रथ यात्रा", "bn", "রথযাত্রা"),
        ("bestu_varas", "बेसतु वरस", "gu", "બેસતું વર્ષ"),
        ("holi", "होली", "gu", "ધુળેટી"),
        # Written from the romanised name with the script's spelling of a Sanskrit word.
        ("kamada_ekadashi", "कामदा एकादशी", "te", "కామదా ఏకాదశి"),
        ("kamada_ekadashi", "कामदा एकादशी", "ta", "காமதா ஏகாதசி"),
        ("anant_chaturdashi", "अनन्त चतुर्दशी", "ta", "அனந்த சதுர்த்தசி"),
        ("guru_purnima", "गुरु पूर्णिमा", "te", "గురు పౌర్ణమి"),
        ("diwali_lakshmi_puja", "दीपावली लक्ष्मी पूजा", "ml", "ദീപാവലി ലക്ഷ്മീ പൂജ"),
        ("hariyali_teej", "हरियाली तीज", "gu", "હરિયાલી તીજ"),
        ("jagannath_rath_yatra", "जगन्नाथ रथ यात्रा", "kn", "ಜಗನ್ನಾಥ ರಥ ಯಾತ್ರೆ"),
    ],
)
def test_observance_names(ident, devanagari, lang, expected):
    assert observance_name(ident, devanagari, lang) == expected


def test_every_catalogue_entry_has_its_romanised_name_and_no_other():
    from almarind.names import _source

    ids = {e.id for e in load_catalogue()}
    romanised = set(_source()["observance"])
    assert ids - romanised == set(), "give each new observance its IAST name in data/names.toml"
    assert romanised - ids == set()
    for lang, groups in _source()["regional"].items():
        assert lang in LANGS
        assert set(groups.get("observance", {})) <= ids, lang


@pytest.mark.parametrize("lang", ["ta", "te", "kn", "ml"])
def test_no_observance_keeps_a_spelling_its_script_does_not_use(lang):
    """The Dravidian scripts write no Sanskrit name with a final long i, Tamil none with the
    Grantha sha (the Hindi-derived forms of before: భోగీ, ஏகாதஶீ); a regional form is as given."""
    from almarind.names import _source

    given = _source()["regional"].get(lang, {}).get("observance", {})
    for e in load_catalogue():
        if e.id in given:
            continue
        written = observance_name(e.id, e.devanagari, lang)
        assert in_script(written, lang), (e.id, written)
        last = written.split(" ")[-1].strip("()")
        assert not last.endswith(("\u0c40", "\u0cc0", "\u0d40", "\u0bc0")), (e.id, written)
        assert "\u0bb6" not in written, (e.id, written)


def test_lang_changes_the_names_alone(year_at_chennai):
    day = year_at_chennai[14]
    english, tamil = day.to_dict(), day.to_dict(lang="ta")
    assert day.to_dict(lang="en") == english

    def skeleton(value):  # everything but the texts that hold names
        if isinstance(value, dict):
            return {
                k: skeleton(v)
                for k, v in value.items()
                if k
                not in (
                    "name",
                    "weekday_name",
                    "vara",
                    "paksha",
                    "lord",
                    "rasi",
                    "ayana",
                    "ritu",
                    "samvatsara",
                    "month",
                    "nakshatra",
                )
            }
        if isinstance(value, list):
            return [skeleton(v) for v in value]
        return value

    assert skeleton(tamil) == skeleton(english)
    assert tamil["tithi"]["name"] == name("tithi", english["tithi"]["name"], "ta")
    assert tamil["extras"]["tamil"]["month"] == "தை"
    assert json.dumps(tamil, ensure_ascii=False)
    assert format(day, "") == str(day) and format(day, "en") == str(day)
    assert name("vara", day.vara, "ta") in f"{day:ta}" and day.vara not in f"{day:ta}"
    assert str(localise(day, "ta")) == format(day, "ta")


@pytest.mark.parametrize(
    "lang, friday",
    [
        ("en", "Friday"),
        ("hi", "शुक्रवार"),
        ("ta", "வெள்ளி"),
        ("te", "శుక్రవారం"),
        ("kn", "ಶುಕ್ರವಾರ"),
        ("bn", "শুক্রবার"),
    ],
)
def test_the_weekday_name_follows_lang(year_at_chennai, lang, friday):
    day = year_at_chennai[14]  # Friday 15 January 2027
    written = day.to_dict(lang=lang)
    assert (written["weekday"], written["weekday_name"]) == (5, friday)
    assert list(written) == list(day.to_dict())
    assert format(day, lang).startswith(friday + " ")
    if lang != "en":
        assert "Friday" not in format(day, lang)


def test_events_in_a_script():
    events = almarind.observances(2027, almarind.CHENNAI)
    tamil = localise(events, "ta")
    assert [e.date for e in tamil] == [e.date for e in events]
    pongal = next(e for e in tamil if e.id == "pongal")
    assert pongal.name == "தைப்பொங்கல்" and pongal.devanagari == "पोंगल"
    monthly = next(e for e in localise(events, "hi") if e.kind == "monthly")
    assert monthly.name.startswith(monthly.devanagari + " (") and in_script(monthly.name, "hi")
    assert all(in_script(e.name, "ta") for e in tamil)


@pytest.mark.parametrize("lang, error", [("xx", ValueError), ("TA", ValueError), ("", None), (5, TypeError)])
def test_an_unknown_lang_is_an_error_naming_it(lang, error):
    day = almarind.day(dt.date(2027, 1, 15), almarind.CHENNAI)
    if error is None:  # an empty language code is str()
        assert format(day, lang) == str(day)
        return
    with pytest.raises(error, match="lang") as caught:
        day.to_dict(lang=lang)
    assert repr(lang) in str(caught.value) or type(lang).__name__ in str(caught.value)
    if isinstance(lang, str):
        with pytest.raises(ValueError, match=repr(lang)):
            format(day, lang)
