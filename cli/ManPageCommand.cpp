/*
 * Registers a subcommand that prints a manual page in roff, built from the CLI11 command tree, so
 * the command section follows the options as they are declared. Parsing stores an action, and the
 * page is made when that action runs. The action writes the fixed sections itself and calls
 * WriteCommand for the subcommands that have a group. Descriptions pass through Sentence, which
 * ends in Roff, while names go to Roff directly. The whole page collects in a string stream before
 * it reaches standard output.
 */
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "Command.h"
#include "varnel/common/Version.h"

namespace varnel::cli {

namespace {

// The date of the page's last change, as the page's header shows it.
constexpr const char* kPageDate = "2026-12-21";

// Text for roff: backslashes and minus signs escaped (so options stay plain
// ASCII hyphens when copied from the page), and a leading dot or quote kept
// from reading as a request.
std::string Roff(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The sequence \& prints nothing but takes the first column, where roff looks for a request.
    // The text ".smc file" would otherwise be taken as a request and vanish from the page.
    if (i == 0 && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      // For example "--in-place" comes out as "\-\-in\-place".
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// A description's first letter in upper case and a full stop at its end, as a
// sentence of the page.
std::string Sentence(std::string text) {
  // ASCII letters only: 'a' is 97 and 'A' is 65, hence the 32. Both edits come before Roff, so
  // they see the plain text and not an escape.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  if (!text.empty() && text.back() != '.') text += '.';
  return Roff(text);
}

// CLI11 hides an option whose group is empty, and the page follows that. The help flags are left
// out here because the description section covers --help once for all commands.
bool Shown(const CLI::Option* opt) {
  return !opt->get_group().empty() && opt->get_name() != "--help" &&
         opt->get_name() != "--help-all";
}

// Writes the heading, the usage line, the description, then the arguments and the options. The
// option list is walked again for each part, so arguments come before options whatever order they
// were declared in.
void WriteCommand(std::ostream& out, const CLI::App& cmd, const CLI::Formatter& format) {
  out << ".SS " << cmd.get_name() << "\n";
  out << ".B varnel2 " << Roff(cmd.get_name()) << "\n";
  bool hasOptions = false;
  for (const CLI::Option* opt : cmd.get_options()) hasOptions |= Shown(opt) && opt->nonpositional();
  if (hasOptions) out << "[\\fIOPTIONS\\fR]\n";
  for (const CLI::Option* opt : cmd.get_options()) {
    if (opt->get_positional() && Shown(opt)) {
      // The formatter puts square brackets round an argument that is not required.
      out << "\\fI" << Roff(format.make_option_usage(opt)) << "\\fR\n";
    }
  }
  out << ".PP\n" << Sentence(cmd.get_description()) << "\n";
  for (const CLI::Option* opt : cmd.get_options()) {
    if (!opt->get_positional() || !Shown(opt)) continue;
    out << ".TP\n\\fI" << Roff(opt->get_name(true, false)) << "\\fR\n"
        << Sentence(opt->get_description()) << "\n";
  }
  for (const CLI::Option* opt : cmd.get_options()) {
    if (!opt->nonpositional() || !Shown(opt)) continue;
    std::string names = opt->get_name(false, true);
    // CLI11 joins the names with bare commas, so "-o,--output" becomes "-o, --output". The search
    // goes on two characters later, past the comma just put in; from the same place it would find
    // that comma again without end.
    for (size_t at = names.find(','); at != std::string::npos; at = names.find(',', at + 2)) {
      names.replace(at, 1, ", ");
    }
    out << ".TP\n\\fB" << Roff(names) << "\\fR" << Roff(format.make_option_opts(opt)) << "\n"
        << Sentence(opt->get_description()) << "\n";
  }
}

}  // namespace

void AddManPageCommand(CLI::App& app, Action& action) {
  CLI::App* cmd = app.add_subcommand("man-page", "Write the manual page of varnel2 (roff)");
  // Not a command for users: the build writes the installed page with it.
  cmd->group("");
  // The action keeps a reference to `app`, which must therefore still exist when the action runs.
  cmd->callback([&app, &action] {
    action = [&app]() -> int {
      const CLI::Formatter format;
      std::ostringstream out;
      // The literal text from here on is roff already and does not pass through Roff, so new
      // wording needs its own escapes.
      out << ".TH VARNEL2 1 \"" << kPageDate << "\" \"Varnel2 " << common::VersionText()
          << "\" \"User Commands\"\n"
          << ".SH NAME\n"
          << "varnel2 \\- command\\-line tools for the Varnel Quorath 2 translation toolkit\n"
          << ".SH SYNOPSIS\n"
          << ".B varnel2\n\\fICOMMAND\\fR [\\fIOPTIONS\\fR] [\\fIARGUMENTS\\fR]\n.br\n"
          << ".B varnel2\n\\fICOMMAND\\fR \\fB\\-\\-help\\fR\n.br\n"
          << ".B varnel2\n\\fB\\-\\-version\\fR\n"
          << ".SH DESCRIPTION\n"
          << "The command\\-line tool of the toolkit works over the same code as the script "
             "editor \\fBVarnel2Text\\fR and the compression utility \\fBVarnel2Comp\\fR, for "
             "translators who script their builds and for checking any step without a window.\n"
          << ".PP\n"
          << "ROM offsets count from the first byte after the copier header and are "
             "hexadecimal. Every command prints this text for itself with \\fB\\-\\-help\\fR.\n"
          << ".SH COMMANDS\n";
      // The empty filter makes CLI11 return the registered subcommands; the call without an
      // argument returns those parsed from this command line. This command has an empty group and
      // so leaves itself out.
      for (const CLI::App* sub : app.get_subcommands({})) {
        if (!sub->get_group().empty()) WriteCommand(out, *sub, format);
      }
      out << ".SH FILES\n"
          << "The files the commands read and write (glyph records, block lists, data files, "
             "script files, table files, IPS and BPS patches) are described in \\fIFORMATS.md\\fR "
             "in the toolkit's documentation folder: "
             "\\fI/usr/share/doc/varnel2/FORMATS.md\\fR from the Debian package, "
             "\\fIshare/doc/varnel2\\fR under the install prefix otherwise. "
             "\\fBvarnel2 \\-\\-help\\fR names the one beside the program.\n"
          << ".SH \"EXIT STATUS\"\n"
          << ".TP\n0\nSuccess.\n"
          << ".TP\n1\nThe operation failed; the reason is on standard error.\n"
          << ".TP\n2\nThe command line was not understood.\n"
          << ".SH \"SEE ALSO\"\n"
          << ".BR Varnel2Text (1),\n.BR Varnel2Comp (1)\n";
      std::cout << out.str();
      return kExitOk;
    };
  });
}

}  // namespace varnel::cli
