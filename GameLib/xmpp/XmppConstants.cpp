/*
 * Defines the shared vocabulary of the XMPP layer: namespaces, plain words and the qualified names
 * built from them. Namespaces behind functions are created on first call, while the NS_ and STR_
 * strings and the names are objects built at start-up in the order they stand here. A string must
 * therefore be defined above the names that use it. Their text is the protocol itself, so a
 * spelling change breaks agreement with the server.
 */
#include "GameLib/xmpp/XmppConstants.h"

#include "GameLib/xmpp/XmlConstants.h"

namespace buzz {

// The string is a function-local static, created on the first call and kept until exit. That makes
// it usable from start-up code in other files, and from the names below, whatever order files are
// initialised in. The returned reference stays valid, so callers need not copy it.
const std::string& Constants::ns_client() {
  static const std::string value("jabber:client");
  return value;
}

const std::string& Constants::ns_server() {
  static const std::string value("jabber:server");
  return value;
}

// Names the stream envelope itself, such as the stream and features elements; the conditions
// inside a stream error use ns_xstream() instead.
const std::string& Constants::ns_stream() {
  static const std::string value("http://etherx.jabber.org/streams");
  return value;
}

const std::string& Constants::ns_xstream() {
  static const std::string value("urn:ietf:params:xml:ns:xmpp-streams");
  return value;
}

const std::string& Constants::ns_tls() {
  static const std::string value("urn:ietf:params:xml:ns:xmpp-tls");
  return value;
}

const std::string& Constants::ns_sasl() {
  static const std::string value("urn:ietf:params:xml:ns:xmpp-sasl");
  return value;
}

const std::string& Constants::ns_bind() {
  static const std::string value("urn:ietf:params:xml:ns:xmpp-bind");
  return value;
}

const std::string& Constants::ns_dialback() {
  static const std::string value("jabber:server:dialback");
  return value;
}

const std::string& Constants::ns_session() {
  static const std::string value("urn:ietf:params:xml:ns:xmpp-session");
  return value;
}

const std::string& Constants::ns_stanza() {
  static const std::string value("urn:ietf:params:xml:ns:xmpp-stanzas");
  return value;
}

const std::string& Constants::ns_privacy() {
  static const std::string value("jabber:iq:privacy");
  return value;
}

const std::string& Constants::ns_roster() {
  static const std::string value("jabber:iq:roster");
  return value;
}

// Three vCard-related namespaces are kept apart: this one for the card itself, ns_vcard_update()
// for the presence extension that announces a new photo, and ns_avatar_hash() for the hash
// elements.
const std::string& Constants::ns_vcard() {
  static const std::string value("vcard-temp");
  return value;
}

const std::string& Constants::ns_avatar_hash() {
  static const std::string value("google:avatar");
  return value;
}

const std::string& Constants::ns_vcard_update() {
  static const std::string value("vcard-temp:x:update");
  return value;
}

// From here on the functions return plain words, not namespaces, so they must not be passed where
// a name's namespace is expected.
const std::string& Constants::str_client() {
  static const std::string value("client");
  return value;
}

const std::string& Constants::str_server() {
  static const std::string value("server");
  return value;
}

const std::string& Constants::str_stream() {
  static const std::string value("stream");
  return value;
}

// Built before the strings and names, as the rest of the layer expects.
const Jid JID_EMPTY;

// These are ordinary global objects, unlike the function statics above. Inside this file they are
// ready once initialisation has passed them; a global in another file that reads them while it is
// being built may find them not yet constructed.
const std::string STR_GET("get");
const std::string STR_SET("set");
const std::string STR_RESULT("result");
const std::string STR_ERROR("error");
// from and to do double duty: they name the address attributes of a stanza and, with both, the
// subscription state of a roster item.
const std::string STR_FROM("from");
const std::string STR_TO("to");
const std::string STR_BOTH("both");
const std::string STR_REMOVE("remove");
const std::string STR_TYPE("type");
const std::string STR_NAME("name");
const std::string STR_ID("id");
const std::string STR_JID("jid");
const std::string STR_SUBSCRIPTION("subscription");
const std::string STR_ASK("ask");
const std::string STR_X("x");
// A presence type, not a show value: it announces that the sender has gone offline.
const std::string STR_UNAVAILABLE("unavailable");
// The next four are the values XMPP allows in a show element. STR_SHOW_OFFLINE is not one of them;
// XMPP says offline with the unavailable type.
const std::string STR_SHOW_AWAY("away");
const std::string STR_SHOW_CHAT("chat");
const std::string STR_SHOW_DND("dnd");
const std::string STR_SHOW_XA("xa");
const std::string STR_SHOW_OFFLINE("offline");
// Presence types that ask for, grant, withdraw or refuse a subscription. The forms ending in d are
// the answers: subscribe is a request and subscribed its approval.
const std::string STR_SUBSCRIBE("subscribe");
const std::string STR_SUBSCRIBED("subscribed");
const std::string STR_UNSUBSCRIBE("unsubscribe");
const std::string STR_UNSUBSCRIBED("unsubscribed");
const std::string STR_AFFILIATION_NONE("none");
const std::string STR_ROLE_PARTICIPANT("participant");

// Each of these must stay above the names that use it. Moved below them, the QName constructors
// would read a string whose own constructor has not run.
const std::string NS_PUBSUB("http://jabber.org/protocol/pubsub");
// The part after # belongs to the name. Namespaces are compared as whole strings, so pubsub and
// pubsub#event share no elements, and the same holds for the muc variants.
const std::string NS_PUBSUB_EVENT("http://jabber.org/protocol/pubsub#event");
const std::string NS_DISCO_INFO("http://jabber.org/protocol/disco#info");
const std::string NS_DISCO_ITEMS("http://jabber.org/protocol/disco#items");
const std::string NS_MUC("http://jabber.org/protocol/muc");
const std::string NS_MUC_OWNER("http://jabber.org/protocol/muc#owner");
const std::string NS_MUC_USER("http://jabber.org/protocol/muc#user");
const std::string NS_SEARCH("jabber:iq:search");
const std::string NS_CAPS("http://jabber.org/protocol/caps");
// Same text as ns_vcard_update(), held in a second object; the two have to change together.
const std::string kNSVCard("vcard-temp:x:update");
const std::string kNSNickname("http://jabber.org/protocol/nick");
const std::string NS_CHATSTATE("http://jabber.org/protocol/chatstates");
const std::string kNSDelay("jabber:x:delay");
const std::string kNSTimestamp("google:timestamp");
const std::string NS_JINGLE_INFO("google:jingleinfo");
const std::string NS_GOOGLE_CALLPERF_STATS("google:call-perf-stats");
const std::string NS_GOOGLE_MUC_USER("google:muc#user");
const std::string NS_IQ_REGISTER("jabber:iq:register");
// Equal to NS_IQ_REGISTER because XMPP cancels an account through the registration namespace, with
// a remove element inside the query.
const std::string NS_IQ_UNREGISTER("jabber:iq:register");
// Not a standard XMPP namespace, so only a server that knows this extension can answer it.
const std::string NS_ZORVA_FRIENDS("zorva:game:contacts");
const std::string NS_JISP("jisp:x:jep-0038");

namespace {
// Only used to build names below.
const std::string NS_GOOGLE_SUBSCRIBE("google:subscribe");
const std::string NS_GOOGLE_AUTH("google:auth");
// Shared by the attribute names below. In XML an attribute without a prefix does not inherit the
// default namespace, so such names must not be built with ns_client().
const std::string STR_EMPTY_NS;
}  // namespace

const QName QN_STREAM_STREAM(true, Constants::ns_stream(), "stream");
const QName QN_STREAM_FEATURES(true, Constants::ns_stream(), "features");
// A name is the pair of namespace and local part, and both must match. This error, in the stream
// namespace, therefore differs from QN_ERROR, which has the same local part in jabber:client.
const QName QN_STREAM_ERROR(true, Constants::ns_stream(), "error");
const QName QN_XSTREAM_TEXT(true, Constants::ns_xstream(), "text");
// The SASL namespace holds both the standard exchange and additions to it. auth, abort and success
// are standard; zorvaauth, platform, version, resource, language and the location names further
// down are extensions, understood only where both sides agree on them.
const QName QN_SASL_AUTH(true, Constants::ns_sasl(), "auth");
const QName QN_SASL_ABORT(true, Constants::ns_sasl(), "abort");
const QName QN_SASL_SUCCESS(true, Constants::ns_sasl(), "success");
const QName QN_SASL_JID(true, Constants::ns_sasl(), "jid");
const QName QN_SASL_NOT_AUTHORIZED(true, Constants::ns_sasl(), "not-authorized");
// This one and use_tls are spelt with underscores, while the standard conditions use hyphens;
// matching is exact, so the difference must be kept.
const QName QN_SASL_TLS_NOT_SUPPORTED(true, Constants::ns_sasl(), "tls_not_supported");
const QName QN_SASL_USE_TLS(true, Constants::ns_sasl(), "use_tls");
const QName QN_SASL_ZORVAAUTH(true, Constants::ns_sasl(), "zorvaauth");
const QName QN_SASL_PLATFORM(true, Constants::ns_sasl(), "platform");
const QName QN_SASL_VERSION(true, Constants::ns_sasl(), "version");
const QName QN_SASL_RESOURCE(true, Constants::ns_sasl(), "resource");
const QName QN_SASL_LANGUAGE(true, Constants::ns_sasl(), "language");
const QName QN_MISSING_USERNAME(true, NS_GOOGLE_AUTH, "missing-username");
// Stanza error conditions. Such an element goes inside the error child of a stanza and tells a
// program what went wrong, with QN_STANZA_TEXT as the optional wording for people.
const QName QN_STANZA_BAD_REQUEST(true, Constants::ns_stanza(), "bad-request");
const QName QN_STANZA_CONFLICT(true, Constants::ns_stanza(), "conflict");
const QName QN_STANZA_FEATURE_NOT_IMPLEMENTED(true, Constants::ns_stanza(), "feature-not-implemented");
const QName QN_STANZA_FORBIDDEN(true, Constants::ns_stanza(), "forbidden");
const QName QN_STANZA_GONE(true, Constants::ns_stanza(), "gone");
const QName QN_STANZA_INTERNAL_SERVER_ERROR(true, Constants::ns_stanza(), "internal-server-error");
const QName QN_STANZA_ITEM_NOT_FOUND(true, Constants::ns_stanza(), "item-not-found");
const QName QN_STANZA_JID_MALFORMED(true, Constants::ns_stanza(), "jid-malformed");
const QName QN_STANZA_NOT_ACCEPTABLE(true, Constants::ns_stanza(), "not-acceptable");
const QName QN_STANZA_NOT_ALLOWED(true, Constants::ns_stanza(), "not-allowed");
const QName QN_STANZA_PAYMENT_REQUIRED(true, Constants::ns_stanza(), "payment-required");
const QName QN_STANZA_RECIPIENT_UNAVAILABLE(true, Constants::ns_stanza(), "recipient-unavailable");
const QName QN_STANZA_REDIRECT(true, Constants::ns_stanza(), "redirect");
const QName QN_STANZA_REGISTRATION_REQUIRED(true, Constants::ns_stanza(), "registration-required");
const QName QN_STANZA_REMOTE_SERVER_NOT_FOUND(true, Constants::ns_stanza(), "remote-server-not-found");
const QName QN_STANZA_REMOTE_SERVER_TIMEOUT(true, Constants::ns_stanza(), "remote-server-timeout");
const QName QN_STANZA_RESOURCE_CONSTRAINT(true, Constants::ns_stanza(), "resource-constraint");
const QName QN_STANZA_SERVICE_UNAVAILABLE(true, Constants::ns_stanza(), "service-unavailable");
const QName QN_STANZA_SUBSCRIPTION_REQUIRED(true, Constants::ns_stanza(), "subscription-required");
const QName QN_STANZA_UNDEFINED_CONDITION(true, Constants::ns_stanza(), "undefined-condition");
const QName QN_STANZA_UNEXPECTED_REQUEST(true, Constants::ns_stanza(), "unexpected-request");
const QName QN_STANZA_TEXT(true, Constants::ns_stanza(), "text");
// The client-side stanzas and their children. They carry jabber:client, which is the default
// namespace on a client stream, so they are normally written without a prefix.
const QName QN_MESSAGE(true, Constants::ns_client(), "message");
const QName QN_BODY(true, Constants::ns_client(), "body");
const QName QN_BOT(true, Constants::ns_client(), "bot");
const QName QN_SUBJECT(true, Constants::ns_client(), "subject");
const QName QN_PRESENCE(true, Constants::ns_client(), "presence");
const QName QN_SHOW(true, Constants::ns_client(), "show");
const QName QN_STATUS(true, Constants::ns_client(), "status");
const QName QN_PRIORITY(true, Constants::ns_client(), "priority");
const QName QN_IQ(true, Constants::ns_client(), "iq");
const QName QN_ERROR(true, Constants::ns_client(), "error");
// Attribute names start here, built with STR_EMPTY_NS. They suit attribute lookups and not child
// elements: the jid element of a bind result is QN_BIND_JID, for example, and QN_JID would miss
// it.
const QName QN_TO(true, STR_EMPTY_NS, "to");
const QName QN_FROM(true, STR_EMPTY_NS, "from");
const QName QN_TYPE(true, STR_EMPTY_NS, "type");
const QName QN_ID(true, STR_EMPTY_NS, "id");
const QName QN_CODE(true, STR_EMPTY_NS, "code");
const QName QN_VERSION(true, STR_EMPTY_NS, "version");
const QName QN_MECHANISM(true, STR_EMPTY_NS, "mechanism");
const QName QN_NAME(true, STR_EMPTY_NS, "name");
const QName QN_JID(true, STR_EMPTY_NS, "jid");
const QName QN_SUBSCRIPTION(true, STR_EMPTY_NS, "subscription");
const QName QN_NICK(true, STR_EMPTY_NS, "nick");
const QName QN_NODE(true, STR_EMPTY_NS, "node");
const QName QN_VER(true, STR_EMPTY_NS, "ver");
const QName QN_EXT(true, STR_EMPTY_NS, "ext");
const QName QN_CAPS_C(true, NS_CAPS, "c");
// Sent in presence to join a room. history goes inside it, and its seconds attribute limits how
// far back the replay reaches.
const QName QN_MUC_X(true, NS_MUC, "x");
const QName QN_HISTORY(true, NS_MUC, "history");
const QName QN_SECONDS(true, STR_EMPTY_NS, "seconds");
// x is a common tag for extensions, so the namespace alone tells this one from QN_MUC_X, kQnDelayX
// and QN_JISP.
const QName kQnVCardX(true, Constants::ns_vcard_update(), "x");
const QName kQnVCardPhoto(true, Constants::ns_vcard_update(), "photo");
const QName kQnDelayX(true, kNSDelay, "x");
const QName kQnStamp(true, STR_EMPTY_NS, "stamp");
const QName QN_JISP(true, NS_JISP, "x");
// Many features call their element query; the roster, disco, search, register and privacy queries
// differ only in namespace.
const QName QN_ROSTER_QUERY(true, Constants::ns_roster(), "query");
const QName QN_ROSTER_ITEM(true, Constants::ns_roster(), "item");
const QName QN_ROSTER_GROUP(true, Constants::ns_roster(), "group");
// Letter case counts in XML names: vCard, NICKNAME, FN and BINVAL have to be written exactly so.
const QName QN_VCARD(true, Constants::ns_vcard(), "vCard");
const QName QN_VCARD_NICKNAME(true, Constants::ns_vcard(), "NICKNAME");
const QName QN_DISCO_INFO_QUERY(true, NS_DISCO_INFO, "query");
const QName QN_DISCO_ITEMS_QUERY(true, NS_DISCO_ITEMS, "query");
// Because the two namespaces hold the same text, this name and QN_IQ_UNREGISTER_QUERY match the
// same element; a handler must look for the remove child to tell them apart.
const QName QN_IQ_REGISTER_QUERY(true, NS_IQ_REGISTER, "query");
const QName QN_IQ_UNREGISTER_QUERY(true, NS_IQ_UNREGISTER, "query");
// Despite the prefix, these three live in the registration namespace, not in a disco one.
const QName QN_DISCO_USERNAME(true, NS_IQ_REGISTER, "username");
const QName QN_DISCO_PASSWORD(true, NS_IQ_REGISTER, "password");
const QName QN_DISCO_REMOVE(true, NS_IQ_REGISTER, "remove");
const QName QN_SEARCH_QUERY(true, NS_SEARCH, "query");
const QName QN_SEARCH_ITEM(true, NS_SEARCH, "item");
const QName QN_SEARCH_ROOM_NAME(true, NS_SEARCH, "room-name");
const QName QN_SEARCH_ORGANIZERS_DOMAIN(true, NS_SEARCH, "organizers-domain");
const QName QN_SEARCH_ROOM_JID(true, NS_SEARCH, "room-jid");
// These are all qualified by the friends namespace, so name and status here are not QN_NAME or
// QN_STATUS.
const QName QN_ZORVA_FRIENDS_QUERY(true, NS_ZORVA_FRIENDS, "query");
const QName QN_ZORVA_FRIENDS_FRIEND(true, NS_ZORVA_FRIENDS, "friend");
const QName QN_ZORVA_FRIENDS_NAME(true, NS_ZORVA_FRIENDS, "name");
const QName QN_ZORVA_FRIENDS_FBID(true, NS_ZORVA_FRIENDS, "fb_id");
const QName QN_ZORVA_FRIENDS_JABBERID(true, NS_ZORVA_FRIENDS, "jabber_id");
const QName QN_ZORVA_FRIENDS_VCARD(true, NS_ZORVA_FRIENDS, "vcard");
const QName QN_ZORVA_FRIENDS_STATUS(true, NS_ZORVA_FRIENDS, "status");
const QName QN_ZORVA_FRIENDS_END(true, NS_ZORVA_FRIENDS, "end");
const QName QN_ZORVA_FRIENDS_MONEY(true, NS_ZORVA_FRIENDS, "money");
// Stream error conditions. In XMPP a stream error cannot be recovered from: the sender closes the
// stream after it, so these call for a new connection rather than a retry of one request.
const QName QN_XSTREAM_BAD_FORMAT(true, Constants::ns_xstream(), "bad-format");
const QName QN_XSTREAM_BAD_NAMESPACE_PREFIX(true, Constants::ns_xstream(), "bad-namespace-prefix");
const QName QN_XSTREAM_CONFLICT(true, Constants::ns_xstream(), "conflict");
const QName QN_XSTREAM_CONNECTION_TIMEOUT(true, Constants::ns_xstream(), "connection-timeout");
const QName QN_XSTREAM_HOST_GONE(true, Constants::ns_xstream(), "host-gone");
const QName QN_XSTREAM_HOST_UNKNOWN(true, Constants::ns_xstream(), "host-unknown");
const QName QN_XSTREAM_IMPROPER_ADDRESSIING(true, Constants::ns_xstream(), "improper-addressing");
const QName QN_XSTREAM_INTERNAL_SERVER_ERROR(true, Constants::ns_xstream(), "internal-server-error");
const QName QN_XSTREAM_INVALID_FROM(true, Constants::ns_xstream(), "invalid-from");
const QName QN_XSTREAM_INVALID_ID(true, Constants::ns_xstream(), "invalid-id");
const QName QN_XSTREAM_INVALID_NAMESPACE(true, Constants::ns_xstream(), "invalid-namespace");
const QName QN_XSTREAM_INVALID_XML(true, Constants::ns_xstream(), "invalid-xml");
const QName QN_XSTREAM_NOT_AUTHORIZED(true, Constants::ns_xstream(), "not-authorized");
const QName QN_XSTREAM_POLICY_VIOLATION(true, Constants::ns_xstream(), "policy-violation");
const QName QN_XSTREAM_REMOTE_CONNECTION_FAILED(true, Constants::ns_xstream(), "remote-connection-failed");
const QName QN_XSTREAM_RESOURCE_CONSTRAINT(true, Constants::ns_xstream(), "resource-constraint");
const QName QN_XSTREAM_RESTRICTED_XML(true, Constants::ns_xstream(), "restricted-xml");
const QName QN_XSTREAM_SEE_OTHER_HOST(true, Constants::ns_xstream(), "see-other-host");
const QName QN_XSTREAM_SYSTEM_SHUTDOWN(true, Constants::ns_xstream(), "system-shutdown");
const QName QN_XSTREAM_UNDEFINED_CONDITION(true, Constants::ns_xstream(), "undefined-condition");
const QName QN_XSTREAM_UNSUPPORTED_ENCODING(true, Constants::ns_xstream(), "unsupported-encoding");
const QName QN_XSTREAM_UNSUPPORTED_STANZA_TYPE(true, Constants::ns_xstream(), "unsupported-stanza-type");
const QName QN_XSTREAM_UNSUPPORTED_VERSION(true, Constants::ns_xstream(), "unsupported-version");
const QName QN_XSTREAM_XML_NOT_WELL_FORMED(true, Constants::ns_xstream(), "xml-not-well-formed");
// The server offers starttls among its features, the client sends the same element back, and
// proceed or failure answers it. required sits inside the offer when TLS is not optional.
const QName QN_TLS_STARTTLS(true, Constants::ns_tls(), "starttls");
const QName QN_TLS_REQUIRED(true, Constants::ns_tls(), "required");
const QName QN_TLS_PROCEED(true, Constants::ns_tls(), "proceed");
const QName QN_TLS_FAILURE(true, Constants::ns_tls(), "failure");
const QName QN_SASL_MECHANISMS(true, Constants::ns_sasl(), "mechanisms");
const QName QN_SASL_MECHANISM(true, Constants::ns_sasl(), "mechanism");
const QName QN_SASL_CHALLENGE(true, Constants::ns_sasl(), "challenge");
const QName QN_SASL_RESPONSE(true, Constants::ns_sasl(), "response");
const QName QN_SASL_FAILURE(true, Constants::ns_sasl(), "failure");
const QName QN_SASL_ABORTED(true, Constants::ns_sasl(), "aborted");
const QName QN_SASL_INCORRECT_ENCODING(true, Constants::ns_sasl(), "incorrect-encoding");
const QName QN_SASL_INVALID_AUTHZID(true, Constants::ns_sasl(), "invalid-authzid");
const QName QN_SASL_INVALID_MECHANISM(true, Constants::ns_sasl(), "invalid-mechanism");
const QName QN_SASL_MECHANISM_TOO_WEAK(true, Constants::ns_sasl(), "mechanism-too-weak");
const QName QN_SASL_TEMPORARY_AUTH_FAILURE(true, Constants::ns_sasl(), "temporary-auth-failure");
// Local parts are latitude and longitude; the word location in the constant does not reach the
// wire.
const QName QN_SASL_LOCATION_LATITUDE(true, Constants::ns_sasl(), "latitude");
const QName QN_SASL_LOCATION_LONGITUDE(true, Constants::ns_sasl(), "longitude");
const QName QN_SASL_NETWORK_TYPE(true, Constants::ns_sasl(), "network_type");
// Binding follows authentication: the client may suggest a resource, and the jid that comes back
// is the full address to use, which can differ from the suggestion. version and platform are
// additions to the standard element.
const QName QN_BIND_BIND(true, Constants::ns_bind(), "bind");
const QName QN_BIND_RESOURCE(true, Constants::ns_bind(), "resource");
const QName QN_BIND_JID(true, Constants::ns_bind(), "jid");
const QName QN_BIND_VERSION(true, Constants::ns_bind(), "version");
const QName QN_BIND_PLATFORM(true, Constants::ns_bind(), "platform");
const QName QN_DIALBACK_RESULT(true, Constants::ns_dialback(), "result");
const QName QN_DIALBACK_VERIFY(true, Constants::ns_dialback(), "verify");
const QName QN_SESSION_SESSION(true, Constants::ns_session(), "session");
const QName QN_THREAD(true, Constants::ns_client(), "thread");
const QName QN_LANG(true, Constants::ns_client(), "lang");
// Twins of the client names in jabber:server. The local parts are equal and the namespaces are
// not, so QN_SERVER_MESSAGE does not match a message that arrives on a client stream.
const QName QN_SERVER_MESSAGE(true, Constants::ns_server(), "message");
const QName QN_SERVER_BODY(true, Constants::ns_server(), "body");
const QName QN_SERVER_SUBJECT(true, Constants::ns_server(), "subject");
const QName QN_SERVER_THREAD(true, Constants::ns_server(), "thread");
const QName QN_SERVER_PRESENCE(true, Constants::ns_server(), "presence");
const QName QN_SERVER_SHOW(true, Constants::ns_server(), "show");
const QName QN_SERVER_STATUS(true, Constants::ns_server(), "status");
const QName QN_SERVER_LANG(true, Constants::ns_server(), "lang");
const QName QN_SERVER_PRIORITY(true, Constants::ns_server(), "priority");
const QName QN_SERVER_IQ(true, Constants::ns_server(), "iq");
const QName QN_SERVER_ERROR(true, Constants::ns_server(), "error");
const QName QN_PRIVACY_QUERY(true, Constants::ns_privacy(), "query");
const QName QN_PRIVACY_ACTIVE(true, Constants::ns_privacy(), "active");
const QName QN_PRIVACY_DEFAULT(true, Constants::ns_privacy(), "default");
const QName QN_PRIVACY_LIST(true, Constants::ns_privacy(), "list");
const QName QN_PRIVACY_ITEM(true, Constants::ns_privacy(), "item");
// iq, message, presence-in and presence-out say which kind of traffic a privacy item covers; they
// are child elements here, not stanzas.
const QName QN_PRIVACY_IQ(true, Constants::ns_privacy(), "iq");
const QName QN_PRIVACY_MESSAGE(true, Constants::ns_privacy(), "message");
const QName QN_PRIVACY_PRESENCE_IN(true, Constants::ns_privacy(), "presence-in");
const QName QN_PRIVACY_PRESENCE_OUT(true, Constants::ns_privacy(), "presence-out");
const QName QN_VCARD_FN(true, Constants::ns_vcard(), "FN");
const QName QN_VCARD_PHOTO(true, Constants::ns_vcard(), "PHOTO");
const QName QN_VCARD_PHOTO_BINVAL(true, Constants::ns_vcard(), "BINVAL");
const QName QN_VCARD_AVATAR_HASH(true, Constants::ns_avatar_hash(), "hash");
const QName QN_VCARD_AVATAR_HASH_MODIFIED(true, Constants::ns_avatar_hash(), "modified");
const QName QN_AFFILIATION(true, STR_EMPTY_NS, "affiliation");
const QName QN_ROLE(true, STR_EMPTY_NS, "role");
const QName QN_ENCODING(true, STR_EMPTY_NS, "encoding");
const QName QN_VALUE(true, STR_EMPTY_NS, "value");
const QName QN_ACTION(true, STR_EMPTY_NS, "action");
const QName QN_ORDER(true, STR_EMPTY_NS, "order");
const QName QN_ASK(true, STR_EMPTY_NS, "ask");
const QName QN_TITLE1(true, STR_EMPTY_NS, "title1");
const QName QN_TITLE2(true, STR_EMPTY_NS, "title2");
const QName QN_LABEL(true, STR_EMPTY_NS, "label");
const QName QN_CATEGORY(true, STR_EMPTY_NS, "category");
const QName QN_VAR(true, STR_EMPTY_NS, "var");
namespace {
const QName QN_SOURCE(true, STR_EMPTY_NS, "source");
}  // namespace
// xml:lang is bound to the reserved xml namespace, so it takes XmlConstants rather than
// STR_EMPTY_NS; QN_LANG, in jabber:client, is a different name.
const QName QN_XML_LANG(true, XmlConstants::ns_xml(), "lang");
const QName QN_XMLNS_CLIENT(true, XmlConstants::ns_xmlns(), "client");
const QName QN_XMLNS_SERVER(true, XmlConstants::ns_xmlns(), "server");
const QName QN_XMLNS_STREAM(true, XmlConstants::ns_xmlns(), "stream");
const QName QN_INVITATION(true, NS_GOOGLE_SUBSCRIBE, "invitation");
const QName QN_INVITE_NAME(true, NS_GOOGLE_SUBSCRIBE, "name");
const QName QN_INVITE_SUBJECT(true, NS_GOOGLE_SUBSCRIBE, "subject");
const QName QN_INVITE_MESSAGE(true, NS_GOOGLE_SUBSCRIBE, "body");
const QName QN_PUBSUB(true, NS_PUBSUB, "pubsub");
const QName QN_PUBSUB_ITEMS(true, NS_PUBSUB, "items");
const QName QN_PUBSUB_ITEM(true, NS_PUBSUB, "item");
// Notifications pushed by the service use the event namespace, while requests use the plain one,
// so items and item exist in both.
const QName QN_PUBSUB_EVENT(true, NS_PUBSUB_EVENT, "event");
const QName QN_PUBSUB_EVENT_ITEMS(true, NS_PUBSUB_EVENT, "items");
const QName QN_PUBSUB_EVENT_ITEM(true, NS_PUBSUB_EVENT, "item");
const QName QN_PUBSUB_EVENT_RETRACT(true, NS_PUBSUB_EVENT, "retract");
const QName QN_DISCO_IDENTITY(true, NS_DISCO_INFO, "identity");
const QName QN_DISCO_FEATURE(true, NS_DISCO_INFO, "feature");
const QName QN_DISCO_ITEM(true, NS_DISCO_ITEMS, "item");
const QName QN_MUC_ITEM(true, NS_MUC, "item");
// Equal in both parts to QN_AFFILIATION, and QN_MUC_ROLE likewise to QN_ROLE, so either constant
// of a pair finds the attribute.
const QName QN_MUC_AFFILIATION(true, STR_EMPTY_NS, "affiliation");
const QName QN_MUC_ROLE(true, STR_EMPTY_NS, "role");
const QName QN_MUC_OWNER_QUERY(true, NS_MUC_OWNER, "query");
const QName QN_MUC_USER_CONTINUE(true, NS_MUC_USER, "continue");
// The room's own x, added to presence and messages it sends out; the x a client sends to join is
// QN_MUC_X.
const QName QN_MUC_USER_X(true, NS_MUC_USER, "x");
const QName QN_MUC_USER_ITEM(true, NS_MUC_USER, "item");
const QName QN_MUC_USER_STATUS(true, NS_MUC_USER, "status");
const QName QN_MUC_USER_INVITE(true, NS_MUC_USER, "invite");
const QName QN_GOOGLE_MUC_USER_AVAILABLE_MEDIA(true, NS_GOOGLE_MUC_USER, "available-media");
const QName QN_GOOGLE_MUC_USER_ENTRY(true, NS_GOOGLE_MUC_USER, "entry");
const QName QN_GOOGLE_MUC_USER_MEDIA(true, NS_GOOGLE_MUC_USER, "media");
const QName QN_GOOGLE_MUC_USER_TYPE(true, NS_GOOGLE_MUC_USER, "type");
const QName QN_GOOGLE_MUC_USER_SRC_ID(true, NS_GOOGLE_MUC_USER, "src-id");
const QName QN_GOOGLE_MUC_USER_STATUS(true, NS_GOOGLE_MUC_USER, "status");
const QName QN_IQ_REGISTER_TYPE(true, NS_IQ_REGISTER, "type");
const QName kQnNickname(true, kNSNickname, "nick");
const QName QN_CS_ACTIVE(true, NS_CHATSTATE, "active");
const QName QN_CS_COMPOSING(true, NS_CHATSTATE, "composing");
const QName QN_CS_PAUSED(true, NS_CHATSTATE, "paused");
const QName QN_CS_INACTIVE(true, NS_CHATSTATE, "inactive");
const QName QN_CS_GONE(true, NS_CHATSTATE, "gone");
const QName kQnTime(true, kNSTimestamp, "time");
const QName kQnMilliseconds(true, STR_EMPTY_NS, "ms");
const QName QN_JINGLE_INFO_QUERY(true, NS_JINGLE_INFO, "query");
const QName QN_JINGLE_INFO_STUN(true, NS_JINGLE_INFO, "stun");
const QName QN_JINGLE_INFO_RELAY(true, NS_JINGLE_INFO, "relay");
const QName QN_JINGLE_INFO_SERVER(true, NS_JINGLE_INFO, "server");
const QName QN_JINGLE_INFO_TOKEN(true, NS_JINGLE_INFO, "token");
// host, tcp, udp and tcpssl are built as attribute names, unlike the elements above them.
const QName QN_JINGLE_INFO_HOST(true, STR_EMPTY_NS, "host");
const QName QN_JINGLE_INFO_TCP(true, STR_EMPTY_NS, "tcp");
const QName QN_JINGLE_INFO_UDP(true, STR_EMPTY_NS, "udp");
const QName QN_JINGLE_INFO_TCPSSL(true, STR_EMPTY_NS, "tcpssl");
// Local parts below mix styles, such as callLength, cum_lost and RTT. They are matched exactly, so
// they must not be made uniform.
const QName QN_CALLPERF_STATS(true, NS_GOOGLE_CALLPERF_STATS, "callPerfStats");
const QName QN_CALLPERF_SESSIONID(true, NS_GOOGLE_CALLPERF_STATS, "sessionId");
const QName QN_CALLPERF_LOCALUSER(true, NS_GOOGLE_CALLPERF_STATS, "localUser");
const QName QN_CALLPERF_REMOTEUSER(true, NS_GOOGLE_CALLPERF_STATS, "remoteUser");
const QName QN_CALLPERF_STARTTIME(true, NS_GOOGLE_CALLPERF_STATS, "startTime");
const QName QN_CALLPERF_CALL_LENGTH(true, NS_GOOGLE_CALLPERF_STATS, "callLength");
const QName QN_CALLPERF_DATAPOINT(true, NS_GOOGLE_CALLPERF_STATS, "dataPoint");
const QName QN_CALLPERF_DATAPOINT_TIME(true, NS_GOOGLE_CALLPERF_STATS, "timeStamp");
const QName QN_CALLPERF_DATAPOINT_FRACTION_LOST(true, NS_GOOGLE_CALLPERF_STATS, "fraction_lost");
const QName QN_CALLPERF_DATAPOINT_CUM_LOST(true, NS_GOOGLE_CALLPERF_STATS, "cum_lost");
const QName QN_CALLPERF_DATAPOINT_EXT_MAX(true, NS_GOOGLE_CALLPERF_STATS, "ext_max");
const QName QN_CALLPERF_DATAPOINT_JITTER(true, NS_GOOGLE_CALLPERF_STATS, "jitter");
const QName QN_CALLPERF_DATAPOINT_RTT(true, NS_GOOGLE_CALLPERF_STATS, "RTT");
// In these four the suffix gives the direction: _R is received and _S is sent.
const QName QN_CALLPERF_DATAPOINT_BYTES_R(true, NS_GOOGLE_CALLPERF_STATS, "bytesReceived");
const QName QN_CALLPERF_DATAPOINT_PACKETS_R(true, NS_GOOGLE_CALLPERF_STATS, "packetsReceived");
const QName QN_CALLPERF_DATAPOINT_BYTES_S(true, NS_GOOGLE_CALLPERF_STATS, "bytesSent");
const QName QN_CALLPERF_DATAPOINT_PACKETS_S(true, NS_GOOGLE_CALLPERF_STATS, "packetsSent");
const QName QN_CALLPERF_CONNECTION(true, NS_GOOGLE_CALLPERF_STATS, "connection");
const QName QN_CALLPERF_CONNECTION_LOCAL_ADDRESS(true, NS_GOOGLE_CALLPERF_STATS, "localAddress");
const QName QN_CALLPERF_CONNECTION_REMOTE_ADDRESS(true, NS_GOOGLE_CALLPERF_STATS, "remoteAddress");

// Four strings laid out as two pairs, prefix then namespace: indexes 0 and 1 bind stream to the
// stream namespace, and 2 and 3 belong to jabber:client. A new binding takes two entries. The
// functions make the namespace values ready here regardless of initialisation order.
const std::string XmlnsStreamPrintDecls[] = {"stream", Constants::ns_stream(), "", Constants::ns_client()};

}  // namespace buzz
