// Build-time generator of the built-in TLS root table. It reads the system's
// PEM bundle, keeps the roots the client trusts (by subject, in load order)
// and writes them out as DER byte arrays, so no certificate bytes are ever
// copied by hand. Roots the bundle no longer carries are listed in the output.
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The trusted roots in load order: the subject's common name, or its
// organisational unit where the root has no distinctive common name.
struct Wanted {
  const char* commonName;  // null: match on the unit
  const char* unit;        // null: any unit
};

const Wanted kWanted[] = {
    {"AAA Certificate Services", nullptr},
    {"GlobalSign", "GlobalSign Root CA - R6"},
    {"DigiCert Global Root CA", nullptr},
    {"USERTrust RSA Certification Authority", nullptr},
    {"GlobalSign", "GlobalSign Root CA - R3"},
    {"GlobalSign", "GlobalSign Root CA - R2"},
    {"AffirmTrust Premium", nullptr},
    {"GTS Root R4", nullptr},
    {"Baltimore CyberTrust Root", nullptr},
    {"DigiCert Assured ID Root CA", nullptr},
    {"Starfield Root Certificate Authority - G2", nullptr},
    {"AffirmTrust Networking", nullptr},
    {"GlobalSign Root CA", nullptr},
    {"GTS Root R3", nullptr},
    {"COMODO RSA Certification Authority", nullptr},
    {"GTS Root R2", nullptr},
    {"Cybertrust Global Root", nullptr},
    {"GTS Root R1", nullptr},
    {"DigiCert Global Root G3", nullptr},
    {"DigiCert Global Root G2", nullptr},
    {nullptr, "Starfield Class 2 Certification Authority"},
    {"COMODO Certification Authority", nullptr},
    {"GlobalSign", "GlobalSign ECC Root CA - R4"},
    {"GlobalSign", "GlobalSign ECC Root CA - R5"},
    {"USERTrust ECC Certification Authority", nullptr},
    {"Entrust.net Certification Authority (2048)", nullptr},
    {"AffirmTrust Premium ECC", nullptr},
    {"DigiCert High Assurance EV Root CA", nullptr},
    {"Entrust Root Certification Authority - G2", nullptr},
    {nullptr, "Go Daddy Class 2 Certification Authority"},
    {"AffirmTrust Commercial", nullptr},
    {"Entrust Root Certification Authority", nullptr},
    {"DigiCert Assured ID Root G2", nullptr},
    {"DigiCert Trusted Root G4", nullptr},
    {"COMODO ECC Certification Authority", nullptr},
    {"Entrust Root Certification Authority - EC1", nullptr},
    {"GeoTrust Global CA", nullptr},
    {"DigiCert Assured ID Root G3", nullptr},
    {"Go Daddy Root Certificate Authority - G2", nullptr},
};

std::vector<std::string> entries(X509_NAME* name, int nid) {
  std::vector<std::string> out;
  for (int i = X509_NAME_get_index_by_NID(name, nid, -1); i >= 0;
       i = X509_NAME_get_index_by_NID(name, nid, i)) {
    unsigned char* utf8 = nullptr;
    int len = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, i)));
    if (len >= 0) out.emplace_back(reinterpret_cast<char*>(utf8), static_cast<size_t>(len));
    OPENSSL_free(utf8);
  }
  return out;
}

bool matches(X509* cert, const Wanted& w) {
  X509_NAME* subject = X509_get_subject_name(cert);
  // Only self-signed roots.
  if (X509_NAME_cmp(subject, X509_get_issuer_name(cert)) != 0) return false;
  auto cns = entries(subject, NID_commonName);
  auto units = entries(subject, NID_organizationalUnitName);
  if (w.commonName) {
    if (cns.size() != 1 || cns[0] != w.commonName) return false;
  } else if (!cns.empty()) {
    return false;
  }
  if (!w.unit) return true;
  for (const auto& u : units)
    if (u == w.unit) return true;
  return false;
}

std::string label(const Wanted& w) {
  std::string s = w.commonName ? w.commonName : "";
  if (w.unit) s += (s.empty() ? "" : ", unit ") + std::string(w.unit);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: rootgen BUNDLE.pem OUT.cpp\n");
    return 2;
  }
  FILE* in = std::fopen(argv[1], "r");
  if (!in) {
    std::fprintf(stderr, "rootgen: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<X509*> bundle;
  while (X509* cert = PEM_read_X509(in, nullptr, nullptr, nullptr)) bundle.push_back(cert);
  std::fclose(in);

  std::vector<std::vector<unsigned char>> ders;
  std::vector<std::string> names, missing;
  for (const auto& w : kWanted) {
    X509* found = nullptr;
    for (X509* cert : bundle)
      if (matches(cert, w)) {
        found = cert;
        break;
      }
    if (!found) {
      missing.push_back(label(w));
      continue;
    }
    int len = i2d_X509(found, nullptr);
    std::vector<unsigned char> der(static_cast<size_t>(len));
    unsigned char* p = der.data();
    i2d_X509(found, &p);
    ders.push_back(std::move(der));
    names.push_back(label(w));
  }
  for (X509* cert : bundle) X509_free(cert);

  std::ofstream out(argv[2], std::ios::trunc);
  out << "// Generated at build time from " << argv[1] << "; do not edit.\n";
  for (const auto& m : missing) out << "// not in the bundle: " << m << "\n";
  out << "#include <cstddef>\n#include <cstdint>\n\nnamespace talk_base {\nnamespace {\n";
  for (size_t i = 0; i < ders.size(); ++i) {
    out << "const unsigned char kRoot" << i << "[] = {";
    for (size_t j = 0; j < ders[i].size(); ++j) {
      if (j % 16 == 0) out << "\n ";
      out << " 0x" << std::hex << static_cast<int>(ders[i][j]) << std::dec << ",";
    }
    out << "\n};\n";
  }
  out << "}  // namespace\n\n";
  out << "extern const size_t kBuiltinRootCertificateCount = " << ders.size() << ";\n";
  out << "extern const unsigned char* const kBuiltinRootCertificates[] = {";
  for (size_t i = 0; i < ders.size(); ++i) out << "kRoot" << i << ", ";
  out << "nullptr};\n";
  out << "extern const uint32_t kBuiltinRootCertificateLengths[] = {";
  for (const auto& d : ders) out << d.size() << ", ";
  out << "0};\n";
  out << "extern const char* const kBuiltinRootCertificateNames[] = {";
  for (const auto& n : names) out << "\"" << n << "\", ";
  out << "nullptr};\n";
  out << "}  // namespace talk_base\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "rootgen: cannot write %s\n", argv[2]);
    return 1;
  }
  // One line for the build's log: missing roots are no fault, the table
  // holds the rest.
  std::string left;
  for (const auto& m : missing) left += (left.empty() ? "" : ", ") + m;
  std::printf("rootgen: built-in TLS roots: %zu of %zu found in %s%s%s\n", ders.size(), std::size(kWanted), argv[1],
              missing.empty() ? "" : "; left out, as the bundle lacks them: ", left.c_str());
  return 0;
}
