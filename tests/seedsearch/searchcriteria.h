// The criteria the whole-range tests search under: every criterion alone, in pairs and all four,
// each at values that some worlds of a sweep's size meet and others miss.
#pragma once

#include "seedsearch/criteria.h"

struct NamedCriteria {
    const char* name;
    Criteria criteria; // lakes, trees, least ore, least longest flat
};

inline const NamedCriteria SEARCH_CRITERIA[] = {
    {"every world", Criteria{Criteria::ANY, Criteria::ANY, Criteria::ANY, Criteria::ANY}},
    {"no lake", Criteria{0, Criteria::ANY, Criteria::ANY, Criteria::ANY}},
    {"two lakes", Criteria{2, Criteria::ANY, Criteria::ANY, Criteria::ANY}},
    {"three lakes", Criteria{3, Criteria::ANY, Criteria::ANY, Criteria::ANY}},
    {"no tree", Criteria{Criteria::ANY, 0, Criteria::ANY, Criteria::ANY}},
    {"four trees", Criteria{Criteria::ANY, 4, Criteria::ANY, Criteria::ANY}},
    {"at least 12 ore", Criteria{Criteria::ANY, Criteria::ANY, 12, Criteria::ANY}},
    {"at least 20 ore", Criteria{Criteria::ANY, Criteria::ANY, 20, Criteria::ANY}},
    {"a flat of 14", Criteria{Criteria::ANY, Criteria::ANY, Criteria::ANY, 14}},
    {"a flat of 22", Criteria{Criteria::ANY, Criteria::ANY, Criteria::ANY, 22}},
    {"two lakes and four trees", Criteria{2, 4, Criteria::ANY, Criteria::ANY}},
    {"one lake and a flat of 16", Criteria{1, Criteria::ANY, Criteria::ANY, 16}},
    {"no tree and at least 15 ore", Criteria{Criteria::ANY, 0, 15, Criteria::ANY}},
    {"all four", Criteria{1, 3, 8, 10}},
};
