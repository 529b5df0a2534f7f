// String constants shared across the system: presence words and the
// analytics vocabulary. Defined once in Constants.cpp.
#pragma once

#include <string>

// Declarations only, in the global namespace and not in zorva; each needs its definition in
// Constants.cpp, or code that uses it fails to link. The values are objects built at run time, so
// they cannot serve as case labels or template arguments.
extern const std::string STATUS_ONLINE;
extern const std::string STATUS_OFFLINE;

extern const std::string KEYS_URL_KEY;
extern const std::string EVENTS_URL_KEY;
extern const std::string KEYS_FILE_NAME;
extern const std::string EVENTS_FILE_NAME;
extern const std::string PROVIDER_FLURRY;
extern const std::string FLURRY_PARAMS_NUM;
extern const std::string FLURRY_KEY;
extern const std::string FLURRY_VALUE;
extern const std::string PROVIDER_APPSFLYER;
extern const std::string APPSFLYER_PARAMS_NUM;
extern const std::string APPSFLYER_KEY;
extern const std::string APPSFLYER_VALUE;
extern const std::string PROVIDER_ZORVA_ANALYTICS;
extern const std::string ZORVA_ANALYTICS_PARAMS_NUM;
extern const std::string ZORVA_ANALYTICS_KEY;
extern const std::string ZORVA_ANALYTICS_VALUE;
extern const std::string FLURRY_API_KEY;
// Differs from APPSFLYER_KEY by one underscore in its text, "appsflyer_key" against
// "appsflyerkey"; a mix-up compiles without complaint.
extern const std::string APPSFLYER_API_KEY;
extern const std::string APPSFLYER_APP_ID;
extern const std::string SECTION_PARAMETER;
extern const std::string SECTION_TRACKER;
extern const std::string SECTION_EVENT;
extern const std::string NOT_CUSTOM_EVENT;
// The texts run their words together, as in "osversion", except for the last three, from
// PARAM_INITIAL_CHIPS on, which use underscores; take the constant and do not rebuild the text
// from its name.
extern const std::string PARAM_PLATFORM;
extern const std::string PARAM_OS_VERSION;
extern const std::string PARAM_DEVICE_NAME;
extern const std::string PARAM_DEVICE_ID;
extern const std::string PARAM_LATITUDE;
extern const std::string PARAM_LONGITUDE;
extern const std::string PARAM_GENDER;
extern const std::string PARAM_USER_ID;
extern const std::string PARAM_LOGIN_TYPE;
extern const std::string PARAM_IS_PAID_USER;
extern const std::string PARAM_FIRST_TIME_LOGIN;
extern const std::string PARAM_LEVEL;
extern const std::string PARAM_RELATIVE_TIME_FROM_LAUNCH;
extern const std::string PARAM_INSTALLER_STORE_NAME;
extern const std::string PARAM_APP_VERSION;
extern const std::string PARAM_INITIAL_CHIPS;
extern const std::string PARAM_ALLOWED_PERMISSIONS;
extern const std::string PARAM_LOCALE_LANGUAGE;

// The analytics endpoint: https, path "/analytics.php"; the host is the
// user-default setting ANALYTICS_HOST_KEY (default ANALYTICS_DEFAULT_HOST).
extern const std::string ANALYTICS_PATH;
extern const std::string ANALYTICS_HOST_KEY;
extern const std::string ANALYTICS_DEFAULT_HOST;
// Asks for the host again on each call, so a caller that keeps the result does not follow a later
// change of the setting.
std::string analyticsUrl();
