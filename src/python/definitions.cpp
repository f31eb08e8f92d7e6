// Readers of the caller's festival and ekadashi definitions and catalogue entries (lists of
// dictionaries).

#include <cstdio>
#include <string>

#include "boundary.hpp"

namespace almarind::py {

// ---- definition readers -----------------------------------------------------------------------

std::vector<FestivalDef> read_festival_defs(PyObject* list) {
    std::vector<FestivalDef> defs;
    defs.reserve(static_cast<std::size_t>(PyList_GET_SIZE(list)));
    // The list may shrink while it is read (a key's comparison can run Python code).
    for (Py_ssize_t i = 0;; ++i) {
        Ref item = list_item(list, i);
        if (!item) break;
        PyObject* d = as_dict(item.get());
        FestivalDef def;
        def.id = extract_str(d, "id");
        def.name = extract_str(d, "name");
        def.rule = extract_str(d, "rule");
        def.lunar_month = extract_u32_or(d, "lunar_month");
        def.lunar_month_given = passed_over_u32(d, "lunar_month");
        def.tithi = extract_u32_or(d, "tithi");
        def.sankranti_index = extract_opt_u32(d, "sankranti_index");
        def.nakshatra = extract_opt_u32(d, "nakshatra");
        if (auto label = extract_opt_str(d, "priority")) def.priority = Priority::from_label(*label);
        if (auto label = extract_opt_str(d, "kaala")) def.kaala = Kaala::from_label(*label);
        if (auto label = extract_opt_str(d, "adhika_maasa")) def.adhika_maasa = AdhikaMaasa::from_label(*label);
        if (auto flag = extract_opt_bool(d, "avoid_bhadra")) def.avoid_bhadra = *flag;
        if (auto flag = extract_opt_bool(d, "joined_with_previous")) def.joined_with_previous = *flag;
        if (auto flag = extract_opt_bool(d, "before_dawn")) def.before_dawn = *flag;
        def.star_yoga = extract_opt_u32(d, "star_yoga");
        if (def.star_yoga && (*def.star_yoga < 1 || *def.star_yoga > 27)) {
            // snprintf, not std::to_string: the latter's digit table would be exported from the module.
            char given[16];
            std::snprintf(given, sizeof given, "%u", *def.star_yoga);
            throw InvalidValue("festival '" + def.id + "': star_yoga must be a nakshatra 1..27, not " + given);
        }
        if (auto flag = extract_opt_bool(d, "punya_kaala")) def.punya_kaala = *flag;
        if (auto flag = extract_opt_bool(d, "in_solar_month")) def.in_solar_month = *flag;
        if (auto flag = extract_opt_bool(d, "last_in_solar_month")) def.last_in_solar_month = *flag;
        if (auto flag = extract_opt_bool(d, "near_full_moon")) def.near_full_moon = *flag;
        if (auto flag = extract_opt_bool(d, "evening")) def.evening = *flag;
        if (auto label = extract_opt_str(d, "fortnight")) {
            if (*label == "shukla") {
                def.fortnight = Fortnight::Shukla;
            } else if (*label == "krishna") {
                def.fortnight = Fortnight::Krishna;
            } else {
                throw InvalidValue("festival '" + def.id + "': fortnight must be 'shukla' or 'krishna', not '" +
                                   *label + "'");
            }
        }
        if (auto label = extract_opt_str(d, "solar_calendar")) {
            def.solar_calendar = solar_calendar_from_label(*label);
            if (!def.solar_calendar) {
                throw InvalidValue("festival '" + def.id +
                                   "': solar_calendar must be 'tamil', 'malayalam', "
                                   "'bengali' or 'odia', not '" +
                                   *label + "'");
            }
        }
        if (auto offset = extract_opt_i32(d, "day_offset")) def.relative.offset = *offset;
        def.relative.weekday_before = extract_opt_u32(d, "weekday_before");
        if (auto fault = relative_day_fault(def.relative)) throw InvalidValue("festival '" + def.id + "': " + *fault);
        defs.push_back(std::move(def));
    }
    return defs;
}

std::vector<EkadashiDef> read_ekadashi_defs(PyObject* list) {
    std::vector<EkadashiDef> defs;
    defs.reserve(static_cast<std::size_t>(PyList_GET_SIZE(list)));
    for (Py_ssize_t i = 0;; ++i) {
        Ref item = list_item(list, i);
        if (!item) break;
        PyObject* d = as_dict(item.get());
        EkadashiDef def;
        def.month = as_u32(require_item(d, "month").get());
        def.shukla_name = extract_str(d, "shukla_name");
        def.krishna_name = extract_str(d, "krishna_name");
        defs.push_back(std::move(def));
    }
    return defs;
}

std::vector<CatalogueEntry> read_catalogue_entries(PyObject* list) {
    std::vector<CatalogueEntry> entries;
    entries.reserve(static_cast<std::size_t>(PyList_GET_SIZE(list)));
    // The list may shrink while it is read (a key's comparison can run Python code).
    for (Py_ssize_t i = 0;; ++i) {
        Ref item = list_item(list, i);
        if (!item) break;
        PyObject* d = as_dict(item.get());
        CatalogueEntry e;
        e.id = extract_str(d, "id");
        e.rule = extract_str(d, "rule");
        e.tradition = tradition_from_label(extract_str(d, "tradition"));
        e.tithi = extract_u32_or(d, "tithi");
        e.nakshatra = extract_u32_or(d, "nakshatra");
        e.sankranti_index = extract_opt_u32(d, "sankranti_index");
        if (auto offset = extract_opt_i32(d, "day_offset")) e.relative.offset = *offset;
        e.relative.weekday_before = extract_opt_u32(d, "weekday_before");
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace almarind::py
