#include "database/DefaultRowsWorldClock.h"

#include <string>
#include <vector>

#include "database/MivoDefaultRows.h"

namespace mivo {
namespace {

constexpr TWorldClockDaylightSavingDefaultRow kDaylightSavingRules[] = {
    {1, 5, 7, 3, 5, 7, 10},
    {2, 5, 7, 10, 5, 7, 3},
    {3, 1, 7, 4, 5, 7, 10},
    {4, 1, 7, 4, 1, 7, 10},
    {5, 4, 7, 4, 4, 1, 9},
    {6, 1, 7, 10, 5, 7, 2},
    {14, 5, 7, 3, 1, 7, 10},
    {15, 2, 7, 10, 3, 7, 2},
    {16, 2, 7, 10, 2, 7, 3},
    {17, 4, 5, 4, 4, 1, 9},
    {18, 2, 7, 9, 3, 7, 4},
    {19, 4, 7, 2, 1, 7, 11},
    {20, 5, 7, 3, 5, 7, 9},
    {21, 1, 7, 4, 1, 7, 9},
    {22, 1, 7, 10, 3, 7, 3},
    {23, 1, 5, 4, 1, 7, 9},
    {24, 1, 0, 4, 1, 0, 10},
};

// Ids 0 to 223 without 54; IDDS is the country's daylight-saving rule.
constexpr TWorldClockCountryDefaultRow kCountries[] = {
    {0, "Afghanistan", 0},
    {1, "Albania", 1},
    {2, "Algeria", 0},
    {3, "Andorra", 1},
    {4, "Angola", 0},
    {5, "Argentina", 0},
    {6, "Armenia", 1},
    {7, "Australia", 2},
    {8, "Austria", 1},
    {9, "Azerbaijan", 14},
    {10, "Bahrain", 0},
    {11, "Bangladesh", 0},
    {12, "Barbados", 0},
    {13, "Belarus", 1},
    {14, "Belgium", 1},
    {15, "Belize", 0},
    {16, "Benin", 0},
    {17, "Bermuda", 3},
    {18, "Bhutan", 0},
    {19, "Bolivia", 0},
    {20, "Bosnia & Herzegovina", 1},
    {21, "Botswana", 0},
    {22, "Brazil", 15},
    {23, "Brunei", 0},
    {24, "Bulgaria", 1},
    {25, "Burkina Faso", 0},
    {26, "Burundi", 0},
    {27, "Cambodia", 0},
    {28, "Cameroon", 0},
    {29, "Canada", 3},
    {30, "Cape Verde", 0},
    {31, "Cent. African Republic", 0},
    {32, "Chad", 0},
    {33, "Chile", 16},
    {34, "China", 0},
    {35, "Christmas Is.", 0},
    {36, "Cocos (Keeling) Is.", 0},
    {37, "Colombia", 0},
    {38, "Comoros", 0},
    {39, "Congo", 0},
    {40, "Cook Is.", 0},
    {41, "Costa Rica", 0},
    {42, "Cote d'Ivoire", 0},
    {43, "Croatia", 1},
    {44, "Cyprus", 1},
    {45, "Czech Republic", 1},
    {46, "Dem Rep of Congo", 0},
    {47, "Denmark", 1},
    {48, "Djibouti", 0},
    {49, "Dominican Republic", 0},
    {50, "Ecuador", 0},
    {51, "Egypt", 17},
    {52, "El Salvador", 0},
    {53, "Equatorial Guinea", 0},
    {55, "Eritrea", 0},
    {56, "Estonia", 1},
    {57, "Ethiopia", 0},
    {58, "Faeroe Is.", 1},
    {59, "Falkland Is.", 18},
    {60, "Fiji", 19},
    {61, "Finland", 1},
    {62, "France", 1},
    {63, "French Guiana", 0},
    {64, "French Polynesia", 0},
    {65, "Gabon", 0},
    {66, "Georgia", 1},
    {67, "Germany", 1},
    {68, "Ghana", 0},
    {69, "Gibraltar", 1},
    {70, "Grand Cayman", 0},
    {71, "Greece", 1},
    {72, "Greenland", 1},
    {73, "Grenada", 0},
    {74, "Guadeloupe", 0},
    {75, "Guam", 0},
    {76, "Guatemala", 0},
    {77, "Guernsey", 1},
    {78, "Guinea", 0},
    {79, "Guinea-Bissau", 0},
    {80, "Guyana", 0},
    {81, "Haiti", 0},
    {82, "Honduras", 0},
    {83, "Hungary", 1},
    {84, "Iceland", 0},
    {85, "India", 0},
    {86, "Indonesia", 0},
    {87, "Iran", 0},
    {88, "Iraq", 24},
    {89, "Ireland", 1},
    {90, "Isle of Man", 1},
    {91, "Israel", 14},
    {92, "Italy", 1},
    {93, "Jamaica", 0},
    {94, "Japan", 0},
    {95, "Jersey", 1},
    {96, "Jordan", 0},
    {97, "Kazakhstan", 1},
    {98, "Kenya", 0},
    {99, "Kiribati", 0},
    {100, "Korea North", 0},
    {101, "Korea South", 0},
    {102, "Kuwait", 0},
    {103, "Kyrgyzstan", 1},
    {104, "Laos", 0},
    {105, "Latvia", 1},
    {106, "Lebanon", 20},
    {107, "Lesotho", 0},
    {108, "Liberia", 0},
    {109, "Libya", 0},
    {110, "Liechtenstein", 1},
    {111, "Lithuania", 1},
    {112, "Luxembourg", 1},
    {113, "Macau", 0},
    {114, "Macedonia", 1},
    {115, "Madagascar", 0},
    {116, "Malawi", 0},
    {117, "Malaysia", 0},
    {118, "Maldives", 0},
    {119, "Mali", 0},
    {120, "Malta", 1},
    {121, "Marshall Is.", 0},
    {122, "Martinique", 0},
    {123, "Mauritania", 0},
    {124, "Mauritius", 0},
    {125, "Mexico", 3},
    {126, "Micronesia", 0},
    {127, "Moldova", 1},
    {128, "Monaco", 1},
    {129, "Mongolia", 20},
    {130, "Montserrat", 0},
    {131, "Morocco", 0},
    {132, "Mozambique", 0},
    {133, "Myanmar", 0},
    {134, "Namibia", 21},
    {135, "Nauru", 0},
    {136, "Nepal", 0},
    {137, "Netherlands", 1},
    {138, "Netherlands Antilles", 0},
    {139, "New Caledonia", 0},
    {140, "New Zealand", 22},
    {141, "Nicaragua", 0},
    {142, "Niger", 0},
    {143, "Nigeria", 0},
    {144, "Niue", 0},
    {145, "Norfolk Is.", 0},
    {146, "Northern Mariana Is.", 0},
    {147, "Norway", 1},
    {148, "Oman", 0},
    {149, "Pakistan", 0},
    {150, "Palau", 0},
    {151, "Panama", 0},
    {152, "Papua New Guinea", 0},
    {153, "Paraguay", 6},
    {154, "Peru", 0},
    {155, "Philippines", 0},
    {156, "Pitcairn", 0},
    {157, "Poland", 1},
    {158, "Portugal", 1},
    {159, "Puerto Rico", 0},
    {160, "Qatar", 0},
    {161, "Reunion", 0},
    {162, "Romania", 1},
    {163, "Russia", 1},
    {164, "Rwanda", 0},
    {165, "Samoa (Western)", 0},
    {166, "San Marino", 1},
    {167, "Sao Tome & Principe", 0},
    {168, "Saudi Arabia", 0},
    {169, "Senegal", 0},
    {170, "Seychelles", 0},
    {171, "Sierra Leone", 0},
    {172, "Singapore", 0},
    {173, "Slovakia", 1},
    {174, "Slovenia", 1},
    {175, "Solomon Is.", 0},
    {176, "Somalia", 0},
    {177, "South Africa", 0},
    {178, "Spain", 1},
    {179, "Sri Lanka", 0},
    {180, "St Helena", 0},
    {181, "St Kitts & Nevis", 0},
    {182, "St Lucia", 0},
    {183, "St Pierre & Miquelon", 0},
    {184, "St Vincent & Grenad.", 0},
    {185, "Sudan", 0},
    {186, "Suriname", 0},
    {187, "Svalbard", 1},
    {188, "Swaziland", 0},
    {189, "Sweden", 1},
    {190, "Switzerland", 1},
    {191, "Syria", 4},
    {192, "Taiwan", 0},
    {193, "Tajikistan", 0},
    {194, "Tanzania", 0},
    {195, "Thailand", 0},
    {196, "The Gambia", 0},
    {197, "Togo", 0},
    {198, "Tonga", 0},
    {199, "Trinidad & Tobago", 0},
    {200, "Tunisia", 0},
    {201, "Turkey", 1},
    {202, "Turkmenistan", 0},
    {203, "Turks & Caicos Is.", 3},
    {204, "Tuvalu", 0},
    {205, "Uganda", 0},
    {206, "Ukraine", 1},
    {207, "United Arab Emirates", 0},
    {208, "United Kingdom", 1},
    {209, "United States", 3},
    {210, "Uruguay", 0},
    {211, "Uzbekistan", 0},
    {212, "Vanuatu", 0},
    {213, "Vatican City", 1},
    {214, "Venezuela", 0},
    {215, "Vietnam", 0},
    {216, "Virgin Is. (USA)", 0},
    {217, "Wallis & Futuna Is.", 0},
    {218, "West Bank", 23},
    {219, "Western Sahara", 0},
    {220, "Yemen", 0},
    {221, "Yugoslavia", 1},
    {222, "Zambia", 0},
    {223, "Zimbabwe", 0},
};

// Ids 0 to 603 without 61 and 286. A city carries its country's rule unless
// its region keeps other clocks (Queensland, the Northern Territory and
// Western Australia, Hawaii, Arizona, Saskatchewan, parts of Brazil, ...).
constexpr TWorldClockCityDefaultRow kCities[] = {
    {0, "Aberdeen, Scot", 208, 1, 0.0},  // United Kingdom
    {1, "Abidjan", 42, 0, 0.0},  // Cote d'Ivoire
    {2, "Abu Dhabi", 207, 0, 4.0},  // United Arab Emirates
    {3, "Abuja", 143, 0, 1.0},  // Nigeria
    {4, "Accra", 68, 0, 0.0},  // Ghana
    {5, "Adamstown", 156, 0, -8.5},  // Pitcairn
    {6, "Addis Ababa", 57, 0, 3.0},  // Ethiopia
    {7, "Adelaide", 7, 2, 9.5},  // Australia
    {8, "Aden", 220, 0, 3.0},  // Yemen
    {9, "Agana", 75, 0, 10.0},  // Guam
    {10, "Akron, OH", 209, 3, -5.0},  // United States
    {11, "Alajuela", 41, 0, -6.0},  // Costa Rica
    {12, "Albany, NY", 209, 3, -5.0},  // United States
    {13, "Albuquerque, NM", 209, 3, -7.0},  // United States
    {14, "Aleppo", 191, 4, 2.0},  // Syria
    {15, "Alexandria", 51, 17, 2.0},  // Egypt
    {16, "Algiers", 2, 0, 1.0},  // Algeria
    {17, "Almaty", 97, 1, 6.0},  // Kazakhstan
    {18, "Alofi", 144, 0, -11.0},  // Niue
    {19, "Amman", 96, 0, 2.0},  // Jordan
    {20, "Amsterdam", 137, 1, 1.0},  // Netherlands
    {21, "Anchorage, AK", 209, 3, -9.0},  // United States
    {22, "Andorra La Vella", 3, 1, 1.0},  // Andorra
    {23, "Ankara", 201, 1, 2.0},  // Turkey
    {24, "Ann Arbor, MI", 209, 3, -5.0},  // United States
    {25, "Anshan", 34, 0, 8.0},  // China
    {26, "Antananarivo", 115, 0, 3.0},  // Madagascar
    {27, "Antwerp", 14, 1, 1.0},  // Belgium
    {28, "Apia", 165, 0, -11.0},  // Samoa (Western)
    {29, "Aqmola", 97, 1, 6.0},  // Kazakhstan
    {30, "Arhus", 47, 1, 1.0},  // Denmark
    {31, "As Salimiyah", 102, 0, 3.0},  // Kuwait
    {32, "Ashgabat", 202, 0, 5.0},  // Turkmenistan
    {33, "Asmara", 55, 0, 3.0},  // Eritrea
    {34, "Asuncion", 153, 6, -4.0},  // Paraguay
    {35, "Athens", 71, 1, 2.0},  // Greece
    {36, "Atlanta, GA", 209, 3, -5.0},  // United States
    {37, "Auckland", 140, 22, 12.0},  // New Zealand
    {38, "Austin, TX", 209, 3, -6.0},  // United States
    {39, "Avarua", 40, 0, -10.0},  // Cook Is.
    {40, "Az Zarqa", 96, 0, 2.0},  // Jordan
    {41, "Baghdad", 88, 24, 3.0},  // Iraq
    {42, "Bairiki", 99, 0, 12.0},  // Kiribati
    {43, "Baku", 9, 14, 4.0},  // Azerbaijan
    {44, "Baltimore, MD", 209, 3, -5.0},  // United States
    {45, "Bamako", 119, 0, 0.0},  // Mali
    {46, "Bandar Seri Begawan", 23, 0, 8.0},  // Brunei
    {47, "Bangalore", 85, 0, 5.5},  // India
    {48, "Bangkok", 195, 0, 7.0},  // Thailand
    {49, "Bangui", 31, 0, 1.0},  // Cent. African Republic
    {50, "Banja Luka", 20, 1, 1.0},  // Bosnia & Herzegovina
    {51, "Banjul", 196, 0, 0.0},  // The Gambia
    {52, "Barcelona", 178, 1, 1.0},  // Spain
    {53, "Basel", 190, 1, 1.0},  // Switzerland
    {54, "Basra", 88, 24, 3.0},  // Iraq
    {55, "Basse-Terre", 74, 0, -4.0},  // Guadeloupe
    {56, "Basseterre", 181, 0, -4.0},  // St Kitts & Nevis
    {57, "Bata", 53, 0, 1.0},  // Equatorial Guinea
    {58, "Battambang", 27, 0, 7.0},  // Cambodia
    {59, "Bayamon", 159, 0, -4.0},  // Puerto Rico
    {60, "Beau Bassin", 124, 0, 4.0},  // Mauritius
    {62, "Beijing", 34, 0, 8.0},  // China
    {63, "Beira", 132, 0, 2.0},  // Mozambique
    {64, "Beirut", 106, 20, 2.0},  // Lebanon
    {65, "Belfast, N,Ire,", 208, 1, 0.0},  // United Kingdom
    {66, "Belgrade", 221, 1, 1.0},  // Yugoslavia
    {67, "Belize City", 15, 0, -6.0},  // Belize
    {68, "Bellevue,WA", 209, 3, -8.0},  // United States
    {69, "Belmopan", 15, 0, -6.0},  // Belize
    {70, "Belo Horizonte", 22, 15, -3.0},  // Brazil
    {71, "Benghazi", 109, 0, 2.0},  // Libya
    {72, "Bergen", 147, 1, 1.0},  // Norway
    {73, "Berlin", 67, 1, 1.0},  // Germany
    {74, "Bern", 190, 1, 1.0},  // Switzerland
    {75, "Beverly Hills, CA", 209, 3, -8.0},  // United States
    {76, "Biel", 190, 1, 1.0},  // Switzerland
    {77, "Big Bend", 188, 0, 2.0},  // Swaziland
    {78, "Bilbao", 178, 1, 1.0},  // Spain
    {79, "Billings, MT", 209, 3, -7.0},  // United States
    {80, "Birkirkara", 120, 1, 1.0},  // Malta
    {81, "Birmingham, AL", 209, 3, -6.0},  // United States
    {82, "Birmingham, Eng", 208, 1, 0.0},  // United Kingdom
    {83, "Bishkek", 103, 1, 5.0},  // Kyrgyzstan
    {84, "Bissau", 79, 0, 0.0},  // Guinea-Bissau
    {85, "Bitola", 114, 1, 1.0},  // Macedonia
    {86, "Blantyre", 116, 0, 2.0},  // Malawi
    {87, "Bloomington, IL", 209, 3, -6.0},  // United States
    {88, "Bo", 171, 0, 0.0},  // Sierra Leone
    {89, "Bobo Dioulasso", 25, 0, 0.0},  // Burkina Faso
    {90, "Bogota", 37, 0, -5.0},  // Colombia
    {91, "Boise, ID", 209, 3, -7.0},  // United States
    {92, "Bordeaux", 62, 1, 1.0},  // France
    {93, "Borgo Maggiore", 166, 1, 1.0},  // San Marino
    {94, "Boston, MA", 209, 3, -5.0},  // United States
    {95, "Boulder, CO", 209, 3, -7.0},  // United States
    {96, "Brasilia", 22, 15, -3.0},  // Brazil
    {97, "Bratislava", 173, 1, 1.0},  // Slovakia
    {98, "Brazzaville", 39, 0, 1.0},  // Congo
    {99, "Bridgeport, CT", 209, 3, -5.0},  // United States
    {100, "Bridgetown", 12, 0, -4.0},  // Barbados
    {101, "Brisbane", 7, 0, 10.0},  // Australia
    {102, "Bristol, Eng", 208, 1, 0.0},  // United Kingdom
    {103, "Brno", 45, 1, 1.0},  // Czech Republic
    {104, "Brussels", 14, 1, 1.0},  // Belgium
    {105, "Buchanan", 108, 0, 0.0},  // Liberia
    {106, "Bucharest", 162, 1, 2.0},  // Romania
    {107, "Budapest", 83, 1, 1.0},  // Hungary
    {108, "Buenos Aires", 5, 0, -3.0},  // Argentina
    {109, "Bujumbura", 26, 0, 2.0},  // Burundi
    {110, "Bulawayo", 223, 0, 2.0},  // Zimbabwe
    {111, "Burlington, VT", 209, 3, -5.0},  // United States
    {112, "Butare", 164, 0, 2.0},  // Rwanda
    {113, "Cadiz", 178, 1, 1.0},  // Spain
    {114, "Caguas", 159, 0, -4.0},  // Puerto Rico
    {115, "Cairo", 51, 5, 2.0},  // Egypt
    {116, "Calcutta", 85, 0, 5.5},  // India
    {117, "Calgary, AB", 29, 3, -7.0},  // Canada
    {118, "Cali", 37, 0, -5.0},  // Colombia
    {119, "Calicut", 85, 0, 5.5},  // India
    {120, "Callao", 154, 0, -5.0},  // Peru
    {121, "Cambridge, Eng", 208, 1, 0.0},  // United Kingdom
    {122, "Canberra", 7, 2, 10.0},  // Australia
    {123, "Cap-Haitien", 81, 0, -5.0},  // Haiti
    {124, "Cape Town", 177, 0, 2.0},  // South Africa
    {125, "Caracas", 214, 0, -4.0},  // Venezuela
    {126, "Cardiff, Wales", 208, 1, 0.0},  // United Kingdom
    {127, "Carolina", 159, 0, -4.0},  // Puerto Rico
    {128, "Cary, NC", 209, 3, -5.0},  // United States
    {129, "Casablanca", 131, 0, 0.0},  // Morocco
    {130, "Castries", 182, 0, -4.0},  // St Lucia
    {131, "Cayenne", 63, 0, -3.0},  // French Guiana
    {132, "Cebu", 155, 0, 8.0},  // Philippines
    {133, "Cedar Rapids, IA", 209, 3, -6.0},  // United States
    {134, "Chardzhou", 202, 0, 5.0},  // Turkmenistan
    {135, "Charleston, WV", 209, 3, -5.0},  // United States
    {136, "Charlestown", 181, 0, -4.0},  // St Kitts & Nevis
    {137, "Charlotte Amalie", 216, 0, -4.0},  // Virgin Is. (USA)
    {138, "Charlotte, NC", 209, 3, -5.0},  // United States
    {139, "Charlottetown, PE", 29, 3, -4.0},  // Canada
    {140, "Cheyenne, WY", 209, 3, -7.0},  // United States
    {141, "Chiang Mai", 195, 0, 7.0},  // Thailand
    {142, "Chicago, IL", 209, 3, -6.0},  // United States
    {143, "Chisinau", 127, 1, 2.0},  // Moldova
    {144, "Chittagong", 11, 0, 6.0},  // Bangladesh
    {145, "Chongqing", 34, 0, 8.0},  // China
    {146, "Christchurch", 140, 22, 12.0},  // New Zealand
    {147, "Cincinnati, OH", 209, 3, -5.0},  // United States
    {148, "Ciudad del Este", 153, 6, -4.0},  // Paraguay
    {149, "Cleveland, OH", 209, 3, -5.0},  // United States
    {150, "Cologne", 67, 1, 1.0},  // Germany
    {151, "Colombo", 179, 0, 6.0},  // Sri Lanka
    {152, "Colorado Springs, CO", 209, 3, -7.0},  // United States
    {153, "Columbia, SC", 209, 3, -5.0},  // United States
    {154, "Columbus, OH", 209, 3, -5.0},  // United States
    {155, "Conakry", 78, 0, 0.0},  // Guinea
    {156, "Concepcion", 33, 16, -4.0},  // Chile
    {157, "Concord, NH", 209, 3, -5.0},  // United States
    {158, "Constanta", 162, 1, 2.0},  // Romania
    {159, "Copenhagen", 47, 1, 1.0},  // Denmark
    {160, "Cordoba", 5, 0, -3.0},  // Argentina
    {161, "Cork", 89, 1, 0.0},  // Ireland
    {162, "Cotonou", 16, 0, 1.0},  // Benin
    {163, "Coventry, Eng", 208, 1, 0.0},  // United Kingdom
    {164, "Cuiaba", 22, 0, -4.0},  // Brazil
    {165, "Dakar", 169, 0, 0.0},  // Senegal
    {166, "Dallas, TX", 209, 3, -6.0},  // United States
    {167, "Damascus", 191, 4, 2.0},  // Syria
    {168, "Dar es Salaam", 194, 0, 3.0},  // Tanzania
    {169, "Darhan", 129, 20, 8.0},  // Mongolia
    {170, "Darwin", 7, 0, 9.5},  // Australia
    {171, "Daugavpils", 105, 1, 2.0},  // Latvia
    {172, "Debrecen", 83, 1, 1.0},  // Hungary
    {173, "Delhi", 85, 0, 5.5},  // India
    {174, "Denpasar Bali", 86, 0, 8.0},  // Indonesia
    {175, "Denver, CO", 209, 3, -7.0},  // United States
    {176, "Des Moines, IA", 209, 3, -6.0},  // United States
    {177, "Detroit, MI", 209, 3, -5.0},  // United States
    {178, "Dhaka", 11, 0, 6.0},  // Bangladesh
    {179, "Dili", 86, 0, 9.0},  // Indonesia
    {180, "Dire Dawa", 57, 0, 3.0},  // Ethiopia
    {181, "Djibouti", 48, 0, 3.0},  // Djibouti
    {182, "Doha", 160, 0, 3.0},  // Qatar
    {183, "Dortmund", 67, 1, 1.0},  // Germany
    {184, "Douala", 28, 0, 1.0},  // Cameroon
    {185, "Douglas", 90, 1, 0.0},  // Isle of Man
    {186, "Dubai", 207, 0, 4.0},  // United Arab Emirates
    {187, "Dublin", 89, 1, 0.0},  // Ireland
    {188, "Dunedin", 140, 22, 12.0},  // New Zealand
    {189, "Durban", 177, 0, 2.0},  // South Africa
    {190, "Durres", 1, 1, 1.0},  // Albania
    {191, "Dushanbe", 193, 0, 5.0},  // Tajikistan
    {192, "Dusseldorf", 67, 1, 1.0},  // Germany
    {193, "Edinburgh, Scot", 208, 1, 0.0},  // United Kingdom
    {194, "Edmonton, AB", 29, 3, -7.0},  // Canada
    {195, "Eilat", 91, 14, 2.0},  // Israel
    {196, "El Aaiun", 219, 0, 0.0},  // Western Sahara
    {197, "El Paso, TX", 209, 3, -7.0},  // United States
    {198, "Esch-sur-Alzette", 112, 1, 1.0},  // Luxembourg
    {199, "Espoo", 61, 1, 2.0},  // Finland
    {200, "Essen", 67, 1, 1.0},  // Germany
    {201, "Fargo, ND", 209, 3, -6.0},  // United States
    {202, "Florence", 92, 1, 1.0},  // Italy
    {203, "Fongafale", 204, 0, 12.0},  // Tuvalu
    {204, "Fort Lauderdale, FL", 209, 3, -5.0},  // United States
    {205, "Fort Worth, TX", 209, 3, -6.0},  // United States
    {206, "Fort-de-France", 122, 0, -4.0},  // Martinique
    {207, "Frankfurt", 67, 1, 1.0},  // Germany
    {208, "Freetown", 171, 0, 0.0},  // Sierra Leone
    {209, "Fuzhou", 34, 0, 8.0},  // China
    {210, "Gaborone", 21, 0, 2.0},  // Botswana
    {211, "Geelong", 7, 2, 10.0},  // Australia
    {212, "Geneva", 190, 1, 1.0},  // Switzerland
    {213, "Genoa", 92, 1, 1.0},  // Italy
    {214, "Georgetown", 70, 0, -5.0},  // Grand Cayman
    {215, "Georgetown, Guyana", 80, 0, -4.0},  // Guyana
    {216, "Gibraltar", 69, 1, 1.0},  // Gibraltar
    {217, "Giza", 51, 5, 2.0},  // Egypt
    {218, "Glasgow, Scot", 208, 1, 0.0},  // United Kingdom
    {219, "Gomel", 13, 1, 2.0},  // Belarus
    {220, "Goteborg", 189, 1, 1.0},  // Sweden
    {221, "Grand Turk", 203, 3, -5.0},  // Turks & Caicos Is.
    {222, "Graz", 8, 1, 1.0},  // Austria
    {223, "Grenoble", 62, 1, 1.0},  // France
    {224, "Guadalajara", 125, 3, -6.0},  // Mexico
    {225, "Guangzhou", 34, 0, 8.0},  // China
    {226, "Guatemala City", 76, 0, -6.0},  // Guatemala
    {227, "Guayaquil", 50, 0, -5.0},  // Ecuador
    {228, "Gyandzha", 9, 14, 4.0},  // Azerbaijan
    {229, "Haifa", 91, 14, 2.0},  // Israel
    {230, "Halifax, NS", 29, 3, -4.0},  // Canada
    {231, "Hamburg", 67, 1, 1.0},  // Germany
    {232, "Hamilton", 17, 3, -4.0},  // Bermuda
    {233, "Hamilton, New Zealand", 140, 22, 12.0},  // New Zealand
    {234, "Hannover", 67, 1, 1.0},  // Germany
    {235, "Hanoi", 215, 0, 7.0},  // Vietnam
    {236, "Harare", 223, 0, 2.0},  // Zimbabwe
    {237, "Hargeisa", 176, 0, 3.0},  // Somalia
    {238, "Hartford, CT", 209, 3, -5.0},  // United States
    {239, "Helsinki", 61, 1, 2.0},  // Finland
    {240, "Ho Chi Minh City", 215, 0, 7.0},  // Vietnam
    {241, "Hobart", 7, 2, 10.0},  // Australia
    {242, "Hong Kong", 34, 0, 8.0},  // China
    {243, "Honiara", 175, 0, 11.0},  // Solomon Is.
    {244, "Honolulu, HI", 209, 0, -10.0},  // United States
    {245, "Houston, TX", 209, 3, -6.0},  // United States
    {246, "Huambo", 4, 0, 1.0},  // Angola
    {247, "Indianapolis, IN", 209, 3, -5.0},  // United States
    {248, "Ipoh", 117, 0, 8.0},  // Malaysia
    {249, "Irian Jaya", 86, 0, 9.0},  // Indonesia
    {250, "Islamabad", 149, 0, 5.0},  // Pakistan
    {251, "Istanbul", 201, 1, 2.0},  // Turkey
    {252, "Jackson, MS", 209, 3, -6.0},  // United States
    {253, "Jacksonville, FL", 209, 3, -5.0},  // United States
    {254, "Jakarta", 86, 0, 7.0},  // Indonesia
    {255, "Jamestown", 180, 0, 0.0},  // St Helena
    {256, "Jericho", 218, 23, 2.0},  // West Bank
    {257, "Jerusalem", 91, 14, 2.0},  // Israel
    {258, "Jiddah", 168, 0, 3.0},  // Saudi Arabia
    {259, "Jinja", 205, 0, 3.0},  // Uganda
    {260, "Johannesburg", 177, 0, 2.0},  // South Africa
    {261, "Kabul", 0, 0, 4.5},  // Afghanistan
    {262, "Kampala", 205, 0, 3.0},  // Uganda
    {263, "Kandahar", 0, 0, 4.5},  // Afghanistan
    {264, "Kankan", 78, 0, 0.0},  // Guinea
    {265, "Kansas City, MO", 209, 3, -6.0},  // United States
    {266, "Kanye", 21, 0, 2.0},  // Botswana
    {267, "Karachi", 149, 0, 5.0},  // Pakistan
    {268, "Kathmandu", 136, 0, 5.75},  // Nepal
    {269, "Kaunas", 111, 1, 2.0},  // Lithuania
    {270, "Kharkov", 206, 1, 2.0},  // Ukraine
    {271, "Khartoum", 185, 0, 3.0},  // Sudan
    {272, "Khudzhand", 193, 0, 5.0},  // Tajikistan
    {273, "Khulna", 11, 0, 6.0},  // Bangladesh
    {274, "Kiev", 206, 1, 2.0},  // Ukraine
    {275, "Kigali", 164, 0, 2.0},  // Rwanda
    {276, "Kingston", 93, 0, -5.0},  // Jamaica
    {277, "Kingston", 93, 0, 11.5},  // Jamaica
    {278, "Kingstown", 184, 0, -4.0},  // St Vincent & Grenad.
    {279, "Kinshasa", 46, 0, 1.0},  // Dem Rep of Congo
    {280, "Kobe", 94, 0, 9.0},  // Japan
    {281, "Kolonia", 126, 0, 11.0},  // Micronesia
    {282, "Kopavogur", 84, 0, 0.0},  // Iceland
    {283, "Koror", 150, 0, 9.0},  // Palau
    {284, "Kovice", 173, 1, 1.0},  // Slovakia
    {285, "Kuala Belait", 23, 0, 8.0},  // Brunei
    {287, "Kuala Lumpur", 117, 0, 8.0},  // Malaysia
    {288, "Kumasi", 68, 0, 0.0},  // Ghana
    {289, "Kumayri", 6, 1, 4.0},  // Armenia
    {290, "Kutaisi", 66, 1, 4.0},  // Georgia
    {291, "Kuwait City", 102, 0, 3.0},  // Kuwait
    {292, "Kyoto", 94, 0, 9.0},  // Japan
    {293, "La Paz", 19, 0, -4.0},  // Bolivia
    {294, "Lagos", 143, 0, 1.0},  // Nigeria
    {295, "Lansing, MI", 209, 3, -5.0},  // United States
    {296, "Las Vegas, NV", 209, 3, -8.0},  // United States
    {297, "Lausanne", 190, 1, 1.0},  // Switzerland
    {298, "Lautoka", 60, 19, 12.0},  // Fiji
    {299, "Leeds, Eng", 208, 1, 0.0},  // United Kingdom
    {300, "Leon", 141, 0, -6.0},  // Nicaragua
    {301, "Libreville", 65, 0, 1.0},  // Gabon
    {302, "Lille", 62, 1, 1.0},  // France
    {303, "Lilongwe", 116, 0, 2.0},  // Malawi
    {304, "Lima", 154, 0, -5.0},  // Peru
    {305, "Limassol", 44, 1, 2.0},  // Cyprus
    {306, "Limerick", 89, 0, 0.0},  // Ireland
    {307, "Lincoln, NE", 209, 3, -6.0},  // United States
    {308, "Lisbon", 158, 1, 0.0},  // Portugal
    {309, "Little Rock, AR", 209, 3, -6.0},  // United States
    {310, "Liverpool, Eng", 208, 1, 0.0},  // United Kingdom
    {311, "Ljubljana", 174, 1, 1.0},  // Slovenia
    {312, "Lodz", 157, 1, 1.0},  // Poland
    {313, "Lome", 197, 0, 0.0},  // Togo
    {314, "London, Eng", 208, 1, 0.0},  // United Kingdom
    {315, "Longyearbyen", 187, 1, 1.0},  // Svalbard
    {316, "Los Angeles, CA", 209, 3, -8.0},  // United States
    {317, "Louisville, KY", 209, 3, -5.0},  // United States
    {318, "Luanda", 4, 0, 1.0},  // Angola
    {319, "Lubumbashi", 46, 0, 2.0},  // Dem Rep of Congo
    {320, "Lusaka", 222, 0, 2.0},  // Zambia
    {321, "Luxembourg", 112, 1, 1.0},  // Luxembourg
    {322, "Lyon", 62, 1, 1.0},  // France
    {323, "Macau", 113, 0, 8.0},  // Macau
    {324, "Madras", 85, 0, 5.5},  // India
    {325, "Madrid", 178, 1, 1.0},  // Spain
    {326, "Majuro", 121, 0, 12.0},  // Marshall Is.
    {327, "Malabo", 53, 0, 1.0},  // Equatorial Guinea
    {328, "Malaga", 178, 1, 1.0},  // Spain
    {329, "Male", 118, 0, 5.0},  // Maldives
    {330, "Malmo", 189, 1, 1.0},  // Sweden
    {331, "Managua", 141, 0, -6.0},  // Nicaragua
    {332, "Manama", 10, 0, 3.0},  // Bahrain
    {333, "Manchester, Eng", 208, 1, 0.0},  // United Kingdom
    {334, "Manchester, NH", 209, 3, -5.0},  // United States
    {335, "Mandalay", 133, 0, 6.5},  // Myanmar
    {336, "Manila", 155, 0, 8.0},  // Philippines
    {337, "Maputo", 132, 0, 2.0},  // Mozambique
    {338, "Maracaibo", 214, 0, -4.0},  // Venezuela
    {339, "Maribor", 174, 1, 1.0},  // Slovenia
    {340, "Marseille", 62, 1, 1.0},  // France
    {341, "Maseru", 107, 0, 2.0},  // Lesotho
    {342, "Matautu", 217, 0, 12.0},  // Wallis & Futuna Is.
    {343, "Mbabane", 188, 0, 2.0},  // Swaziland
    {344, "Mecca", 168, 0, 3.0},  // Saudi Arabia
    {345, "Melbourne", 7, 2, 10.0},  // Australia
    {346, "Meshed", 87, 0, 3.5},  // Iran
    {347, "Mexico City", 125, 3, -6.0},  // Mexico
    {348, "Miami, FL", 209, 3, -5.0},  // United States
    {349, "Milan", 92, 1, 1.0},  // Italy
    {350, "Milwaukee, WI", 209, 3, -6.0},  // United States
    {351, "Mindelo", 30, 0, -1.0},  // Cape Verde
    {352, "Minneapolis, MN", 209, 3, -6.0},  // United States
    {353, "Minsk", 13, 1, 2.0},  // Belarus
    {354, "Mississauga, ON", 29, 3, -5.0},  // Canada
    {355, "Mitsiwa", 55, 0, 3.0},  // Eritrea
    {356, "Mogadishu", 176, 0, 3.0},  // Somalia
    {357, "Mombasa", 98, 0, 3.0},  // Kenya
    {358, "Monaco", 128, 1, 1.0},  // Monaco
    {359, "Monrovia", 108, 0, 0.0},  // Liberia
    {360, "Montevideo", 210, 0, -3.0},  // Uruguay
    {361, "Montpellier", 62, 1, 1.0},  // France
    {362, "Montreal, PQ", 29, 3, -5.0},  // Canada
    {363, "Moroni", 38, 0, 3.0},  // Comoros
    {364, "Moscow", 163, 1, 3.0},  // Russia
    {365, "Mumbai", 85, 0, 5.5},  // India
    {366, "Munich", 67, 1, 1.0},  // Germany
    {367, "Muscat", 148, 0, 4.0},  // Oman
    {368, "Mutsamudu", 38, 0, 3.0},  // Comoros
    {369, "Nagoya", 94, 0, 9.0},  // Japan
    {370, "Nairobi", 98, 0, 3.0},  // Kenya
    {371, "Nampo", 100, 0, 9.0},  // Korea North
    {372, "Naples", 92, 1, 1.0},  // Italy
    {373, "Nashville, TN", 209, 3, -6.0},  // United States
    {374, "Ndjamena", 32, 0, 1.0},  // Chad
    {375, "Ndola", 222, 0, 2.0},  // Zambia
    {376, "New Amsterdam, Guyana", 80, 0, -4.0},  // Guyana
    {377, "New Delhi", 85, 0, 5.5},  // India
    {378, "New Orleans, LA", 209, 3, -6.0},  // United States
    {379, "New York, NY", 209, 3, -5.0},  // United States
    {380, "Newark, NJ", 209, 3, -5.0},  // United States
    {381, "Newcastle", 7, 2, 10.0},  // Australia
    {382, "Niamey", 142, 0, 1.0},  // Niger
    {383, "Nice", 62, 1, 1.0},  // France
    {384, "Nicosia", 44, 1, 2.0},  // Cyprus
    {385, "Nizhniy Novgorod", 163, 1, 3.0},  // Russia
    {386, "Norfolk, VA", 209, 3, -5.0},  // United States
    {387, "Nouadhibou", 123, 0, 0.0},  // Mauritania
    {388, "Nouakchott", 123, 0, 0.0},  // Mauritania
    {389, "Noumea", 139, 0, 11.0},  // New Caledonia
    {390, "Novi Sad", 221, 1, 1.0},  // Yugoslavia
    {391, "Nukualofa", 198, 0, 13.0},  // Tonga
    {392, "Nuuk", 72, 1, -3.0},  // Greenland
    {393, "Oklahoma City, OK", 209, 3, -6.0},  // United States
    {394, "Omaha, NE", 209, 3, -6.0},  // United States
    {395, "Omdurman", 185, 0, 3.0},  // Sudan
    {396, "Oporto", 158, 1, 0.0},  // Portugal
    {397, "Oran", 2, 0, 1.0},  // Algeria
    {398, "Orlando, FL", 209, 3, -5.0},  // United States
    {399, "Osaka", 94, 0, 9.0},  // Japan
    {400, "Osh", 103, 1, 5.0},  // Kyrgyzstan
    {401, "Oslo", 147, 1, 1.0},  // Norway
    {402, "Ottawa, ON", 29, 3, -5.0},  // Canada
    {403, "Ouagadougou", 25, 0, 0.0},  // Burkina Faso
    {404, "Oxford, Eng", 208, 1, 0.0},  // United Kingdom
    {405, "Padang", 86, 0, 7.0},  // Indonesia
    {406, "Palermo", 92, 1, 1.0},  // Italy
    {407, "Palikir", 126, 0, 11.0},  // Micronesia
    {408, "Palm Springs, CA", 209, 3, -8.0},  // United States
    {409, "Pamplona", 178, 1, 1.0},  // Spain
    {410, "Panama City", 151, 0, -5.0},  // Panama
    {411, "Papeete", 64, 0, -10.0},  // French Polynesia
    {412, "Paramaribo", 186, 0, -3.0},  // Suriname
    {413, "Paris", 62, 1, 1.0},  // France
    {414, "Paro", 18, 0, 6.0},  // Bhutan
    {415, "Pasadena, CA", 209, 3, -8.0},  // United States
    {416, "Perth", 7, 0, 8.0},  // Australia
    {417, "Philadelphia, PA", 209, 3, -5.0},  // United States
    {418, "Phnom Penh", 27, 0, 7.0},  // Cambodia
    {419, "Phoenix, AZ", 209, 0, -7.0},  // United States
    {420, "Pittsburgh, PA", 209, 3, -5.0},  // United States
    {421, "Plovdiv", 24, 1, 2.0},  // Bulgaria
    {422, "Plymouth", 130, 0, -4.0},  // Montserrat
    {423, "Plymouth, Eng", 208, 1, 0.0},  // United Kingdom
    {424, "Pointe-Noire", 39, 0, 1.0},  // Congo
    {425, "Port Elizabeth", 177, 0, 2.0},  // South Africa
    {426, "Port Gentil", 65, 0, 1.0},  // Gabon
    {427, "Port Louis", 124, 0, 4.0},  // Mauritius
    {428, "Port Moresby", 152, 0, 10.0},  // Papua New Guinea
    {429, "Port Said", 51, 5, 2.0},  // Egypt
    {430, "Port Vila", 212, 0, 11.0},  // Vanuatu
    {431, "Port-au-Prince", 81, 0, -5.0},  // Haiti
    {432, "Port-of-Spain", 199, 0, -4.0},  // Trinidad & Tobago
    {433, "Portland, ME", 209, 3, -5.0},  // United States
    {434, "Portland, OR", 209, 3, -8.0},  // United States
    {435, "Porto Alegre", 22, 15, -3.0},  // Brazil
    {436, "Porto-Novo", 16, 0, 1.0},  // Benin
    {437, "Portsmouth, Eng", 208, 1, 0.0},  // United Kingdom
    {438, "Prague", 45, 1, 1.0},  // Czech Republic
    {439, "Praia", 30, 0, -1.0},  // Cape Verde
    {440, "Pretoria", 177, 0, 2.0},  // South Africa
    {441, "Providence, RI", 209, 3, -5.0},  // United States
    {442, "Pusan", 101, 0, 9.0},  // Korea South
    {443, "Pyongyang", 100, 0, 9.0},  // Korea North
    {444, "Quebec, PQ", 29, 3, -5.0},  // Canada
    {445, "Quetzaltenango", 76, 0, -6.0},  // Guatemala
    {446, "Quezon City", 155, 0, 8.0},  // Philippines
    {447, "Quito", 50, 0, -5.0},  // Ecuador
    {448, "Rabat", 131, 0, 0.0},  // Morocco
    {449, "Raleigh, NC", 209, 3, -5.0},  // United States
    {450, "Ramlosa", 189, 1, 1.0},  // Sweden
    {451, "Recife", 22, 0, -3.0},  // Brazil
    {452, "Redmond, OR", 209, 3, -8.0},  // United States
    {453, "Regina, SK", 29, 0, -6.0},  // Canada
    {454, "Reno, NV", 209, 3, -8.0},  // United States
    {455, "Reykjavik", 84, 0, 0.0},  // Iceland
    {456, "Richmond, VA", 209, 3, -5.0},  // United States
    {457, "Riga", 105, 1, 2.0},  // Latvia
    {458, "Rio Branco", 22, 0, -5.0},  // Brazil
    {459, "Rio de Janeiro", 22, 15, -3.0},  // Brazil
    {460, "Riyadh", 168, 0, 3.0},  // Saudi Arabia
    {461, "Rome", 92, 1, 1.0},  // Italy
    {462, "Rosario", 5, 0, -3.0},  // Argentina
    {463, "Rotterdam", 137, 1, 1.0},  // Netherlands
    {464, "Saarbrucken", 67, 1, 1.0},  // Germany
    {465, "Sacramento, CA", 209, 3, -8.0},  // United States
    {466, "Saipan", 146, 0, 10.0},  // Northern Mariana Is.
    {467, "Salonica", 71, 1, 2.0},  // Greece
    {468, "Salt Lake City, UT", 209, 3, -7.0},  // United States
    {469, "Salvador", 22, 15, -3.0},  // Brazil
    {470, "Salzburg", 8, 1, 1.0},  // Austria
    {471, "Samarkand", 211, 0, 5.0},  // Uzbekistan
    {472, "San Diego, CA", 209, 3, -8.0},  // United States
    {473, "San Fernando", 199, 0, -4.0},  // Trinidad & Tobago
    {474, "San Francisco, CA", 209, 3, -8.0},  // United States
    {475, "San Jose", 41, 0, -6.0},  // Costa Rica
    {476, "San Jose, CA", 209, 3, -8.0},  // United States
    {477, "San Juan", 159, 0, -4.0},  // Puerto Rico
    {478, "San Justo", 5, 0, -3.0},  // Argentina
    {479, "San Marino", 166, 1, 1.0},  // San Marino
    {480, "San Miguelito", 151, 0, -5.0},  // Panama
    {481, "San Pedro Sula", 82, 0, -6.0},  // Honduras
    {482, "San Salvador", 52, 0, -6.0},  // El Salvador
    {483, "Sanaa", 220, 0, 3.0},  // Yemen
    {484, "Santa Ana", 52, 0, -6.0},  // El Salvador
    {485, "Santa Cruz", 19, 0, -4.0},  // Bolivia
    {486, "Santiago", 33, 15, -4.0},  // Chile
    {487, "Santiago de los Caballeros", 49, 0, -4.0},  // Dominican Republic
    {488, "Santo Domingo", 49, 0, -4.0},  // Dominican Republic
    {489, "Sao Paulo", 22, 15, -3.0},  // Brazil
    {490, "Sao Tome", 167, 0, 0.0},  // Sao Tome & Principe
    {491, "Sapporo", 94, 0, 9.0},  // Japan
    {492, "Saragosa", 178, 1, 1.0},  // Spain
    {493, "Sarajevo", 20, 1, 1.0},  // Bosnia & Herzegovina
    {494, "Sarh", 32, 0, 1.0},  // Chad
    {495, "Savannakhet", 104, 0, 7.0},  // Laos
    {496, "Sayda", 106, 20, 2.0},  // Lebanon
    {497, "Schaumburg, IL", 209, 3, -6.0},  // United States
    {498, "Seattle, WA", 209, 3, -8.0},  // United States
    {499, "Seoul", 101, 0, 9.0},  // Korea South
    {500, "Serrekunda", 196, 0, 0.0},  // The Gambia
    {501, "Settlement of Edinburgh", 180, 0, 0.0},  // St Helena
    {502, "Seville", 178, 1, 1.0},  // Spain
    {503, "Sfax", 200, 0, 1.0},  // Tunisia
    {504, "Shanghai", 34, 0, 8.0},  // China
    {505, "Sheffield, Eng", 208, 1, 0.0},  // United Kingdom
    {506, "Shenyang", 34, 0, 8.0},  // China
    {507, "Shenzhen", 34, 0, 8.0},  // China
    {508, "Singapore", 172, 0, 8.0},  // Singapore
    {509, "Sioux Falls, SD", 209, 3, -6.0},  // United States
    {510, "Skopje", 114, 1, 1.0},  // Macedonia
    {511, "Sofia", 24, 1, 2.0},  // Bulgaria
    {512, "Sokode", 197, 0, 0.0},  // Togo
    {513, "Solna", 189, 1, 1.0},  // Sweden
    {514, "Southampton, Eng", 208, 1, 0.0},  // United Kingdom
    {515, "Spanish Town", 93, 0, -5.0},  // Jamaica
    {516, "Split", 43, 1, 1.0},  // Croatia
    {517, "Sri Jaywardanapura", 179, 0, 6.0},  // Sri Lanka
    {518, "St. George's", 73, 0, -4.0},  // Grenada
    {519, "St. Helier", 95, 1, 0.0},  // Jersey
    {520, "St. John's, NF", 29, 3, -3.5},  // Canada
    {521, "St. John, NB", 29, 3, -4.0},  // Canada
    {522, "St. Louis, MO", 209, 3, -6.0},  // United States
    {523, "St. Peter Port", 77, 1, 0.0},  // Guernsey
    {524, "St. Petersburg", 163, 1, 3.0},  // Russia
    {525, "St-Denis", 161, 0, 4.0},  // Reunion
    {526, "St. Pierre", 183, 0, -3.0},  // St Pierre & Miquelon
    {527, "Stanley", 59, 18, -4.0},  // Falkland Is.
    {528, "Stockholm", 189, 1, 1.0},  // Sweden
    {529, "Strasbourg", 62, 1, 1.0},  // France
    {530, "Stuttgart", 67, 1, 1.0},  // Germany
    {531, "Sucre", 19, 0, -4.0},  // Bolivia
    {532, "Surabaya", 86, 0, 7.0},  // Indonesia
    {533, "Suva", 60, 19, 12.0},  // Fiji
    {534, "Suvadiva", 118, 0, 5.0},  // Maldives
    {535, "Sydney", 7, 2, 10.0},  // Australia
    {536, "Taichung", 192, 0, 8.0},  // Taiwan
    {537, "Tainan", 192, 0, 8.0},  // Taiwan
    {538, "Tainjin", 34, 0, 8.0},  // China
    {539, "Taipei", 192, 0, 8.0},  // Taiwan
    {540, "Tallinn", 56, 1, 2.0},  // Estonia
    {541, "Tampa, FL", 209, 3, -5.0},  // United States
    {542, "Tarawa", 99, 0, 12.0},  // Kiribati
    {543, "Tartu", 56, 1, 2.0},  // Estonia
    {544, "Tbilisi", 66, 1, 4.0},  // Georgia
    {545, "Tegucigalpa", 82, 0, -6.0},  // Honduras
    {546, "Tehran", 87, 0, 3.5},  // Iran
    {547, "Tel Aviv", 91, 14, 2.0},  // Israel
    {548, "The Hague", 137, 1, 1.0},  // Netherlands
    {549, "The Settlement", 35, 0, 7.0},  // Christmas Is.
    {550, "Thies", 169, 0, 0.0},  // Senegal
    {551, "Thimphu", 18, 0, 6.0},  // Bhutan
    {552, "Tirana", 1, 1, 1.0},  // Albania
    {553, "Tiraspol", 127, 1, 2.0},  // Moldova
    {554, "Toamasina", 115, 0, 3.0},  // Madagascar
    {555, "Tokyo", 94, 0, 9.0},  // Japan
    {556, "Toledo, OH", 209, 3, -5.0},  // United States
    {557, "Toronto, ON", 29, 3, -5.0},  // Canada
    {558, "Torshavn", 58, 1, 0.0},  // Faeroe Is.
    {559, "Toshkent", 211, 0, 5.0},  // Uzbekistan
    {560, "Toulouse", 62, 1, 1.0},  // France
    {561, "Townsville", 7, 0, 10.0},  // Australia
    {562, "Trenton, NJ", 209, 3, -5.0},  // United States
    {563, "Tripoli", 109, 0, 2.0},  // Libya
    {564, "Tripoli", 106, 20, 2.0},  // Lebanon
    {565, "Tucson, AZ", 209, 0, -7.0},  // United States
    {566, "Tulsa, OK", 209, 3, -6.0},  // United States
    {567, "Tunis", 200, 0, 1.0},  // Tunisia
    {568, "Turin", 92, 1, 1.0},  // Italy
    {569, "Ufa", 163, 1, 5.0},  // Russia
    {570, "Ulaanbaatar", 129, 20, 8.0},  // Mongolia
    {571, "Vaduz", 110, 1, 1.0},  // Liechtenstein
    {572, "Valencia", 178, 1, 1.0},  // Spain
    {573, "Valletta", 120, 1, 1.0},  // Malta
    {574, "Vancouver, BC", 29, 3, -8.0},  // Canada
    {575, "Vatican City", 213, 1, 1.0},  // Vatican City
    {576, "Venice", 92, 1, 1.0},  // Italy
    {577, "Victoria", 170, 0, 4.0},  // Seychelles
    {578, "Vienna", 8, 1, 1.0},  // Austria
    {579, "Vientiane", 104, 0, 7.0},  // Laos
    {580, "Vilnius", 111, 1, 2.0},  // Lithuania
    {581, "Virginia Beach, VA", 209, 3, -5.0},  // United States
    {582, "Warsaw", 157, 1, 1.0},  // Poland
    {583, "Washington, DC", 209, 3, -5.0},  // United States
    {584, "Wellington", 140, 22, 12.0},  // New Zealand
    {585, "West Is.", 36, 0, 6.5},  // Cocos (Keeling) Is.
    {586, "Wichita, KS", 209, 3, -6.0},  // United States
    {587, "Willemstad", 138, 0, -4.0},  // Netherlands Antilles
    {588, "Wilmington, DE", 209, 3, -5.0},  // United States
    {589, "Windhoek", 134, 21, 1.0},  // Namibia
    {590, "Winnipeg, MB", 29, 3, -6.0},  // Canada
    {591, "Wollongong", 7, 2, 10.0},  // Australia
    {592, "Wuhan", 34, 0, 8.0},  // China
    {593, "Yamoussoukrou", 42, 0, 0.0},  // Cote d'Ivoire
    {594, "Yangon", 133, 0, 6.5},  // Myanmar
    {595, "Yaounde", 28, 0, 1.0},  // Cameroon
    {596, "Yaren", 135, 0, 12.0},  // Nauru
    {597, "Yerevan", 6, 1, 4.0},  // Armenia
    {598, "Yokohama", 94, 0, 9.0},  // Japan
    {599, "Zagreb", 43, 1, 1.0},  // Croatia
    {600, "Zahle", 106, 20, 2.0},  // Lebanon
    {601, "Zanzibar", 194, 0, 3.0},  // Tanzania
    {602, "Zinder", 142, 0, 1.0},  // Niger
    {603, "Zurich", 190, 1, 1.0},  // Switzerland
};

}  // namespace

std::span<const TWorldClockDaylightSavingDefaultRow> DefaultWorldClockDaylightSavingRows() {
  return kDaylightSavingRules;
}

std::span<const TWorldClockCountryDefaultRow> DefaultWorldClockCountryRows() { return kCountries; }

std::span<const TWorldClockCityDefaultRow> DefaultWorldClockCityRows() { return kCities; }

void RegisterWorldClockDefaultRows() {
  std::vector<TWorldClockDaylightSavingTableItem> rules;
  for (const auto& r : DefaultWorldClockDaylightSavingRows()) {
    rules.emplace_back(r.Id, r.StartWdOrd, r.StartWd, r.StartMonth, r.EndWdOrd, r.EndWd, r.EndMonth);
  }
  RegisterDefaultRows(std::move(rules));

  std::vector<TWorldClockCountryTableItem> countries;
  for (const auto& r : DefaultWorldClockCountryRows()) countries.emplace_back(r.Id, std::string(r.Name), r.IdDs);
  RegisterDefaultRows(std::move(countries));

  std::vector<TWorldClockCityTableItem> cities;
  for (const auto& r : DefaultWorldClockCityRows()) {
    cities.emplace_back(r.Id, std::string(r.Name), r.IdCountry, r.IdDs, r.GmtOffset);
  }
  RegisterDefaultRows(std::move(cities));
}

}  // namespace mivo
