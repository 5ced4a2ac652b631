// The table of common misspellings and its lookup.

#include "client/textedit/common_misspellings.h"

#include <algorithm>

namespace {

// Kept sorted: the lookup halves it.
constexpr CommonMisspelling kCommonMisspellings[] = {
    {"abscence", "absence"},
    {"accidentaly", "accidentally"},
    {"accomodate", "accommodate"},
    {"acheive", "achieve"},
    {"acknowlege", "acknowledge"},
    {"acquaintence", "acquaintance"},
    {"adress", "address"},
    {"agressive", "aggressive"},
    {"apparant", "apparent"},
    {"appearence", "appearance"},
    {"arguement", "argument"},
    {"assasination", "assassination"},
    {"basicly", "basically"},
    {"begining", "beginning"},
    {"beleive", "believe"},
    {"belive", "believe"},
    {"buisness", "business"},
    {"calender", "calendar"},
    {"catagory", "category"},
    {"cemetary", "cemetery"},
    {"changable", "changeable"},
    {"collegue", "colleague"},
    {"comming", "coming"},
    {"commited", "committed"},
    {"commitee", "committee"},
    {"completly", "completely"},
    {"concious", "conscious"},
    {"curiousity", "curiosity"},
    {"definately", "definitely"},
    {"definitly", "definitely"},
    {"desparate", "desperate"},
    {"diffrent", "different"},
    {"dilemna", "dilemma"},
    {"dissapoint", "disappoint"},
    {"embarass", "embarrass"},
    {"enviroment", "environment"},
    {"existance", "existence"},
    {"experiance", "experience"},
    {"familliar", "familiar"},
    {"finaly", "finally"},
    {"foriegn", "foreign"},
    {"fourty", "forty"},
    {"freind", "friend"},
    {"goverment", "government"},
    {"grammer", "grammar"},
    {"guage", "gauge"},
    {"happend", "happened"},
    {"harrass", "harass"},
    {"hieght", "height"},
    {"immediatly", "immediately"},
    {"independant", "independent"},
    {"interupt", "interrupt"},
    {"knowlege", "knowledge"},
    {"liason", "liaison"},
    {"libary", "library"},
    {"lisence", "license"},
    {"maintainance", "maintenance"},
    {"millenium", "millennium"},
    {"neccessary", "necessary"},
    {"necessery", "necessary"},
    {"noticable", "noticeable"},
    {"occassion", "occasion"},
    {"occured", "occurred"},
    {"occurence", "occurrence"},
    {"occuring", "occurring"},
    {"offical", "official"},
    {"peice", "piece"},
    {"persistant", "persistent"},
    {"posession", "possession"},
    {"prefered", "preferred"},
    {"presense", "presence"},
    {"propoganda", "propaganda"},
    {"publically", "publicly"},
    {"realy", "really"},
    {"recieve", "receive"},
    {"recieved", "received"},
    {"recomend", "recommend"},
    {"refered", "referred"},
    {"relevent", "relevant"},
    {"remeber", "remember"},
    {"reponse", "response"},
    {"resistence", "resistance"},
    {"responsability", "responsibility"},
    {"seperate", "separate"},
    {"seperately", "separately"},
    {"sieze", "seize"},
    {"similiar", "similar"},
    {"sincerly", "sincerely"},
    {"succesful", "successful"},
    {"successfull", "successful"},
    {"supercede", "supersede"},
    {"suprise", "surprise"},
    {"teh", "the"},
    {"tommorow", "tomorrow"},
    {"tomorow", "tomorrow"},
    {"tounge", "tongue"},
    {"truely", "truly"},
    {"untill", "until"},
    {"usefull", "useful"},
    {"wether", "whether"},
    {"wich", "which"},
    {"wierd", "weird"},
    {"writting", "writing"},
};

}  // namespace

// The span views the whole static array, so it stays valid for the life of the program and the
// caller frees nothing. Its length comes from the array itself: a new row needs no count changed,
// only its sorted place.
std::span<const CommonMisspelling> CommonMisspellings() {
    return kCommonMisspellings;
}

// Binary search by exact bytes, with no folding of case: "Teh" sorts before every row, because
// capitals come before small letters, and gives null although "teh" is listed. The word need not
// end in a null character, so a slice of a longer text will do. The result points at a string
// literal and outlives the word passed in.
const char* FindCommonMisspelling(std::string_view lower_case_word) {
    const auto table = CommonMisspellings();
    const auto at = std::lower_bound(table.begin(), table.end(), lower_case_word,
                                     [](const CommonMisspelling& entry, std::string_view word) {
                                         // Wrapping the misspelling in a string_view compares
                                         // characters, not addresses. This order must match the
                                         // order of the rows: a row out of place can make the
                                         // search miss it or its neighbours. A prefix sorts first,
                                         // so "recieve" stands before "recieved".
                                         return std::string_view(entry.misspelt) < word;
                                     });
    // lower_bound gives the first row not less than the word, which need not be a match: "receive"
    // lands on "recieve", differs from it and gives null. The test for the end must come first,
    // since a word after the last row, such as "zebra", leaves no row to read.
    return at != table.end() && at->misspelt == lower_case_word ? at->correct : nullptr;
}
