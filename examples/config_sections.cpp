// config_sections: a configuration file with [sections], a wildcard option
// that admits every name below "plugin.", a list gathered from repeated lines,
// a value type of the program's own with its own validate() overload, and a
// wide-string option that keeps non-ASCII text exactly.
//
// The configuration is read as a wide stream, so the library sees UTF-8 and
// a wide option receives the text whatever the locale. The file is embedded,
// so the program runs anywhere; a file name given as the only argument is
// read instead, decoded as UTF-8.
#include <cctype>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "zorvat/argvane.hpp"
#include "zorvat/argvane/detail/utf8_codecvt_facet.hpp"

namespace argvane = zorvat::argvane;

namespace {

const wchar_t* const embedded_configuration =
    LR"(# server.cfg
name = demo server

[server]
port = 8080
alias = www.example.org
alias = example.org
cache = 64M          # a byte size: a number with an optional K, M or G
motd = Grüße aus Köln

[plugin]
compress = yes
greeting = "hello, world"
)";

// A number of bytes, written with an optional suffix: 512, 64K, 2M, 1G.
struct byte_size {
  unsigned long long bytes = 0;
};

// Reads a byte_size from the one token of an occurrence. Found by
// argument-dependent lookup; the int parameter makes it win over the
// library's general validator.
void validate(argvane::any& value_store, const std::vector<std::string>& new_tokens, byte_size*,
              int) {
  argvane::validators::check_first_occurrence(value_store);
  const std::string& token = argvane::validators::get_single_string(new_tokens);
  std::size_t digits = 0;
  while (digits < token.size() && std::isdigit(static_cast<unsigned char>(token[digits])) != 0) {
    ++digits;
  }
  const std::string suffix = token.substr(digits);
  unsigned long long unit = 1;
  if (suffix == "K") {
    unit = 1024;
  } else if (suffix == "M") {
    unit = 1024ULL * 1024;
  } else if (suffix == "G") {
    unit = 1024ULL * 1024 * 1024;
  } else if (!suffix.empty()) {
    throw argvane::invalid_option_value(token);
  }
  if (digits == 0 || digits > 9) throw argvane::invalid_option_value(token);
  value_store = byte_size{std::stoull(token.substr(0, digits)) * unit};
}

std::ostream& operator<<(std::ostream& out, const byte_size& size) {
  return out << size.bytes << " bytes";
}

void print_line(const std::string& name, const std::string& value) {
  std::cout << std::left << std::setw(16) << name << "= " << value << '\n';
}

template <class T>
void print_value(const argvane::variables_map& vm, const std::string& name) {
  if (vm.count(name) == 0) return;
  std::ostringstream text;
  text << vm[name].as<T>();
  print_line(name, text.str());
}

void print(const argvane::variables_map& vm) {
  print_value<std::string>(vm, "name");
  print_value<int>(vm, "server.port");
  print_value<byte_size>(vm, "server.cache");
  if (vm.count("server.alias") != 0) {
    for (const std::string& alias : vm["server.alias"].as<std::vector<std::string>>()) {
      print_line("server.alias", alias);
    }
  }
  // A wide value is written as UTF-8, whatever the locale.
  if (vm.count("server.motd") != 0) {
    print_line("server.motd", zorvat::to_utf8(vm["server.motd"].as<std::wstring>()));
  }
  // A wildcard option stores each value under the name the file used.
  for (const auto& entry : vm) {
    if (entry.first.rfind("plugin.", 0) == 0) print_value<std::string>(vm, entry.first);
  }
}

// Reads `configuration`, named `source_name` in error messages (empty: the
// embedded file, whose lines are named "config line N").
int run(std::wistream& configuration, const std::string& source_name) {
  // clang-format off
  argvane::options_description desc("Server settings");
  desc.add_options()
      ("name", argvane::value<std::string>(), "name shown to clients")
      ("server.port", argvane::value<int>()->set_default(80), "port to listen on")
      ("server.alias", argvane::value<std::vector<std::string>>(), "further host names")
      ("server.cache", argvane::value<byte_size>(), "cache size, such as 64M")
      ("server.motd", argvane::wvalue<std::wstring>(), "message of the day, any language")
      ("plugin.*", argvane::value<std::string>(), "settings handed to the plugins");
  // clang-format on

  argvane::variables_map vm;
  try {
    argvane::store(argvane::parse_config_file(configuration, desc, source_name), vm);
    argvane::notify(vm);
  } catch (const argvane::error& failure) {
    // The file and line, and the names the file may have meant.
    std::cerr << "config_sections: " << argvane::diagnostic(failure, &desc) << '\n';
    return 2;
  }
  print(vm);
  return 0;
}

// A wide file stream that decodes the file as UTF-8; the locale adopts the
// facet and deletes it.
int run_file(const char* file_name) {
  std::wifstream file;
  file.imbue(std::locale(file.getloc(), new argvane::detail::utf8_codecvt_facet));
  file.open(file_name);
  if (!file) throw argvane::error(std::string("cannot open ") + file_name);
  return run(file, file_name);
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    if (argc > 1) return run_file(argv[1]);
    std::wistringstream embedded(embedded_configuration);
    return run(embedded, "");
  } catch (const std::logic_error& failure) {  // a file that cannot be opened, bad text
    std::cerr << "config_sections: " << failure.what() << '\n';
    return 2;
  }
}
