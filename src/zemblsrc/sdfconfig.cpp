// The SDF mapping (configuration) file reader: statements of the form
// keyword = setting ; handed one by one to the annotator's setters.
#include <cctype>
#include <initializer_list>
#include <string>
#include <vector>

#include "zemblsrc/pli/veriuser.h"
#include "zemblsrc/sdf.h"
#include "zemblsrc/sdftoken.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/verilog.h"

namespace zembl {

namespace {

using namespace sdftok;

struct config_state {
  FILE* f = nullptr;
  std::string name;
  long line = 1;
  std::string pushback;
};
config_state gCfg;

int cget() {
  if (!gCfg.pushback.empty()) {
    const int c = static_cast<unsigned char>(gCfg.pushback.back());
    gCfg.pushback.pop_back();
    return c;
  }
  return gCfg.f ? std::getc(gCfg.f) : EOF;
}
void cunget(int c) {
  if (c != EOF) gCfg.pushback.push_back(char(c));
}

void close_config() {
  if (gCfg.f) shell_fclose(gCfg.f);
  gCfg.f = nullptr;
  gCfg.pushback.clear();
}

const kw_entry kConfigKeywords[] = {
    {"iopath", IOPATH}, {"port", PORT}, {"interconnect", INTERCONNECT}, {"netdelay", NETDELAY},
    {"device", DEVICE}, {"setup", SETUP}, {"hold", HOLD}, {"setuphold", SETUPHOLD}, {"recovery", RECOVERY},
    {"skew", SKEW}, {"width", WIDTH}, {"period", PERIOD}, {"nochange", NOCHANGE}, {"pathpulse", PATHPULSE},
    {"ignore", IGNORE}, {"intermod_path", INTERMOD_PATH}, {"mipd", MIPD}, {"cell", CELL}, {"use", USE},
    {"interconnect_mipd", INTERCONNECT_MIPD}, {"minimum", MINIMUM}, {"maximum", MAXIMUM},
    {"average", AVERAGE}, {"mtm", MTM}, {"tool_control", TOOL_CONTROL}, {"typical", TYPICAL},
    {"scale_factors", SCALE_FACTORS}, {"scale_type", SCALE_TYPE}, {"from_minimum", FROM_MINIMUM},
    {"from_typical", FROM_TYPICAL}, {"from_maximum", FROM_MAXIMUM}, {"from_mtm", FROM_MTM},
    {"from_file", FROM_FILE}, {"turnoff_delay", TURNOFF_DELAY}, {"turnon_delay", TURNON_DELAY},
    {"module", MODULE}, {"map_inner", MAP_INNER}, {"add", ADD}, {"override", OVERRIDE},
};

int config_lex(sdf_token* tok) {
  *tok = sdf_token{};
  for (;;) {
    if (!gCfg.f) return 0;
    int c = cget();
    if (c == '\n') {
      ++gCfg.line;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\b' || c == '\f' || c == 0) continue;
    if (c == EOF) {
      close_config();
      return tok->code = EOF_;
    }
    if (c == '"') {
      for (;;) {
        c = cget();
        if (c == '"') break;
        if (c == '\n' || c == EOF) {
          if (c == '\n') ++gCfg.line;
          else cunget(c);
          sdfconfigerror("unterminated string constant");
          break;
        }
      }
      if (c != '"') continue;
      return tok->code = QSTRING;
    }
    if (int t = single_char_token(c)) return tok->code = t;
    if (int t = operator_token(c, cget, cunget)) return tok->code = t;
    if (std::isdigit(c) || c == '.') return read_number(c, tok, cget, cunget, sdfconfigerror);
    if (std::isalpha(c) || c == '_' || c == '\\') {
      std::string word;
      for (;;) {
        if (c == '\\') {
          while ((c = cget()) == '\\') {
          }
          if (c == EOF) break;
          word += char(c);
        } else if (std::isalnum(c) || c == '_' || c == '.') {
          word += char(c);
        } else {
          cunget(c);
          break;
        }
        c = cget();
      }
      if (int k = keyword_lookup(kConfigKeywords, sizeof kConfigKeywords / sizeof kConfigKeywords[0], word))
        return tok->code = k;
      return tok->code = IDENTIFIER;
    }
    sdfconfigerror("illegal character");
  }
}

struct config_abort {};

struct config_parser {
  sdf_token tok;
  bool have = false;
  int la() {
    if (!have) {
      config_lex(&tok);
      have = true;
    }
    return tok.code;
  }
  sdf_token take() {
    la();
    have = false;
    return tok;
  }
  [[noreturn]] void fail(std::initializer_list<int> expected) {
    sdfconfigerror(parse_error_text(std::vector<int>(expected)).c_str());
    throw config_abort{};
  }
  void expect(int t) {
    if (la() != t) fail({t});
    take();
  }
  double real() {
    if (la() != FLOATING && la() != INTEGER) fail({FLOATING, INTEGER});
    return take().d;
  }

  static eSDFConstruct_t construct_of(int t) {
    switch (t) {
      case IOPATH: return eIOPATH;
      case PORT: return ePORT;
      case INTERCONNECT: return eINTERCONNECT;
      case NETDELAY: return eNETDELAY;
      case DEVICE: return eDEVICE;
      case SETUP: return eSETUP;
      case HOLD: return eHOLD;
      case SETUPHOLD: return eSETUPHOLD;
      case RECOVERY: return eRECOVERY;
      case SKEW: return eSKEW;
      case WIDTH: return eWIDTH;
      case PERIOD: return ePERIOD;
      case NOCHANGE: return eNOCHANGE;
      case PATHPULSE: return ePATHPULSE;
      default: return eSDFConstructCount;
    }
  }

  eDelayType_t min_max_avg() {
    const int t = la();
    if (t != MINIMUM && t != MAXIMUM && t != AVERAGE) fail({MINIMUM, MAXIMUM, AVERAGE});
    take();
    return t == MINIMUM ? eMINIMUM : t == MAXIMUM ? eMAXIMUM : eAVERAGE;
  }

  void statement() {
    const int key = la();
    const eSDFConstruct_t construct = construct_of(key);
    if (construct != eSDFConstructCount) {
      take();
      expect('=');
      const int t = la();
      eVerilogConstruct_t target;
      switch (t) {
        case IGNORE: target = eVIGNORE; break;
        case INTERMOD_PATH: target = eVINTERMODPATH; break;
        case MIPD: target = eVMIPD; break;
        case CELL: target = eVCELL; break;
        case USE: target = eVUSE; break;
        default: fail({IGNORE, INTERMOD_PATH, MIPD, CELL, USE});
      }
      take();
      expect(';');
      if (!gSdfActions.setMap(construct, target)) sdfconfigerror("illegal construct mapping");
      return;
    }
    switch (key) {
      case INTERCONNECT_MIPD: {
        take();
        expect('=');
        const eDelayType_t d = min_max_avg();
        expect(';');
        gSdfActions.setInterconnectMipd(d);
        return;
      }
      case MTM: {
        take();
        expect('=');
        const int t = la();
        if (t != MINIMUM && t != TYPICAL && t != MAXIMUM && t != TOOL_CONTROL)
          fail({MINIMUM, MAXIMUM, TOOL_CONTROL, TYPICAL});
        take();
        expect(';');
        gSdfActions.setMTMSpec(t == MINIMUM   ? eMINIMUM
                               : t == TYPICAL ? eTYPICAL
                               : t == MAXIMUM ? eMAXIMUM
                                              : eTOOL_CONTROL);
        return;
      }
      case SCALE_FACTORS: {
        take();
        expect('=');
        const double a = real();
        expect(':');
        const double b = real();
        expect(':');
        const double c = real();
        expect(';');
        gSdfActions.setScaleFactors(a, b, c);
        return;
      }
      case SCALE_TYPE: {
        take();
        expect('=');
        const int t = la();
        if (t != FROM_MINIMUM && t != FROM_TYPICAL && t != FROM_MAXIMUM && t != FROM_MTM)
          fail({FROM_MINIMUM, FROM_TYPICAL, FROM_MAXIMUM, FROM_MTM});
        take();
        expect(';');
        gSdfActions.setScaleType(t == FROM_MINIMUM   ? eFROM_MINIMUM
                                 : t == FROM_TYPICAL ? eFROM_TYPICAL
                                 : t == FROM_MAXIMUM ? eFROM_MAXIMUM
                                                     : eFROM_MTM);
        return;
      }
      case TURNOFF_DELAY: {
        take();
        expect('=');
        if (la() == FROM_FILE) {
          take();
          expect(';');
          gSdfActions.setTurnOffDelay(eFROM_FILE);
          return;
        }
        const int t = la();
        if (t != MINIMUM && t != MAXIMUM && t != AVERAGE) fail({MINIMUM, MAXIMUM, AVERAGE, FROM_FILE});
        const eDelayType_t d = min_max_avg();
        expect(';');
        gSdfActions.setTurnOffDelay(d);
        return;
      }
      default: break;
    }
  }

  bool statement_start(int t) {
    return construct_of(t) != eSDFConstructCount || t == INTERCONNECT_MIPD || t == MTM || t == SCALE_FACTORS ||
           t == SCALE_TYPE || t == TURNOFF_DELAY;
  }

  void config() {
    while (statement_start(la())) statement();
    // Any token but the end: the statement keywords are too many to list.
    if (la() != EOF_) {
      sdfconfigerror("parse error");
      throw config_abort{};
    }
    take();
  }
};

}  // namespace

void initSDFCParse() {
  close_config();
  gCfg = config_state{};
}

FILE* sdfclexOpenFile(const char* name) {
  const std::string text = name ? name : "";
  gCfg.name = text.substr(0, 1023);
  gCfg.line = 1;
  gCfg.pushback.clear();
  gCfg.f = shell_fopen(text.c_str(), "r");
  if (!gCfg.f) tf_error("could not open file '%s'", text.c_str());
  return gCfg.f;
}

int sdfconfigparse() {
  config_parser p;
  try {
    p.config();
  } catch (const config_abort&) {
    close_config();
    return 1;
  } catch (...) {
    close_config();
    throw;
  }
  return 0;
}

void sdfconfigerror(const char* message) {
  io_printf("SDF ERROR: %s L%ld, %s\n", gCfg.name.c_str(), gCfg.line, message ? message : "");
  count_error(false);
}

}  // namespace zembl
