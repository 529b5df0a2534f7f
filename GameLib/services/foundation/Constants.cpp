/*
 * Defines the shared strings and builds the analytics address from three of them. The include
 * matters here: a namespace-scope const is private to its file unless an extern declaration comes
 * first, so without it other files would fail to link. The strings are built during static
 * initialisation, so a static initialiser in another file must not rely on them or on
 * analyticsUrl.
 */
#include "GameLib/services/foundation/Constants.h"

#include "platform/UserDefault.h"

const std::string STATUS_ONLINE = "online";
const std::string STATUS_OFFLINE = "offline";

const std::string KEYS_URL_KEY = "keysUrl";
const std::string EVENTS_URL_KEY = "eventsUrl";
const std::string KEYS_FILE_NAME = "keys.ini";
const std::string EVENTS_FILE_NAME = "events.ini";
// Each provider has a name and three strings that begin with it and end in "paramsnum", "key" and
// "value"; a new provider keeps the pattern.
const std::string PROVIDER_FLURRY = "flurry";
const std::string FLURRY_PARAMS_NUM = "flurryparamsnum";
const std::string FLURRY_KEY = "flurrykey";
const std::string FLURRY_VALUE = "flurryvalue";
const std::string PROVIDER_APPSFLYER = "appsflyer";
const std::string APPSFLYER_PARAMS_NUM = "appsflyerparamsnum";
const std::string APPSFLYER_KEY = "appsflyerkey";
const std::string APPSFLYER_VALUE = "appsflyervalue";
const std::string PROVIDER_ZORVA_ANALYTICS = "zorvaanalytics";
const std::string ZORVA_ANALYTICS_PARAMS_NUM = "zorvaanalyticsparamsnum";
const std::string ZORVA_ANALYTICS_KEY = "zorvaanalyticskey";
const std::string ZORVA_ANALYTICS_VALUE = "zorvaanalyticsvalue";
const std::string FLURRY_API_KEY = "flurry_key";
const std::string APPSFLYER_API_KEY = "appsflyer_key";
const std::string APPSFLYER_APP_ID = "appsflyer_app_id";
const std::string SECTION_PARAMETER = "Parameter";
const std::string SECTION_TRACKER = "Tracker";
const std::string SECTION_EVENT = "Event";
const std::string NOT_CUSTOM_EVENT = "NotCustomEvent";
const std::string PARAM_PLATFORM = "platform";
const std::string PARAM_OS_VERSION = "osversion";
const std::string PARAM_DEVICE_NAME = "devicename";
const std::string PARAM_DEVICE_ID = "deviceid";
const std::string PARAM_LATITUDE = "latitude";
const std::string PARAM_LONGITUDE = "longitude";
const std::string PARAM_GENDER = "gender";
const std::string PARAM_USER_ID = "userid";
const std::string PARAM_LOGIN_TYPE = "logintype";
const std::string PARAM_IS_PAID_USER = "ispaiduser";
const std::string PARAM_FIRST_TIME_LOGIN = "firsttimelogin";
const std::string PARAM_LEVEL = "level";
const std::string PARAM_RELATIVE_TIME_FROM_LAUNCH = "relativetimefromlaunch";
const std::string PARAM_INSTALLER_STORE_NAME = "installerstorename";
const std::string PARAM_APP_VERSION = "appversion";
const std::string PARAM_INITIAL_CHIPS = "initial_chips";
const std::string PARAM_ALLOWED_PERMISSIONS = "allowed_permissions";
const std::string PARAM_LOCALE_LANGUAGE = "locale_language";

// Begins with a slash because analyticsUrl joins it directly to the host.
const std::string ANALYTICS_PATH = "/analytics.php";
const std::string ANALYTICS_HOST_KEY = "analytics_host";
const std::string ANALYTICS_DEFAULT_HOST = "analytics.tivoka.example";

std::string analyticsUrl() {
  // The setting holds a bare host, without scheme or trailing slash, since both are added around
  // it below.
  std::string host = plat::UserDefault::getInstance()->getStringForKey(ANALYTICS_HOST_KEY.c_str(),
                                                                       ANALYTICS_DEFAULT_HOST);
  return "https://" + host + ANALYTICS_PATH;
}
