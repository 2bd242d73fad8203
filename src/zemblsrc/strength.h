#pragma once
// Signal strengths (IEEE 1364-1995, section 7.9 to 7.13): the drive
// strengths of gates and continuous assignments, pulls, supplies, the
// resolution of a net's drivers by strength, and the %v format.
//
// A signal of one bit is a range on the strength scale
//   Su0 St0 Pu0 La0 We0 Me0 Sm0 HiZ Sm1 Me1 We1 La1 Pu1 St1 Su1
// numbered 0 to 14 (7 is the high impedance), kept in one byte: the low
// end in the low nibble, the high end in the high one. An unambiguous
// value is a range of one position; x of one strength spans its 0 and its
// 1; L and H reach the high impedance.
#include <cstdint>
#include <string>

#include "zemblsrc/tree.h"

namespace zembl {

using strength_t = uint8_t;
constexpr int kHiZPos = 7;
constexpr strength_t kHiZ = kHiZPos | kHiZPos << 4;

// The strength levels (0 high impedance .. 7 supply).
enum : int { kHighz = 0, kSmall = 1, kMedium = 2, kWeak = 3, kLarge = 4, kPull = 5, kStrong = 6, kSupply = 7 };

// A driver's drive strengths: the strength of the 0 and of the 1 a driver
// gives.
struct drive_spec {
  int s0 = kStrong;
  int s1 = kStrong;
};

// The drive strength the parser read for the item it is in (set: one was
// written); the builders of gates and continuous assignments take it.
struct pending_strength {
  bool set = false;
  bool has0 = false, has1 = false;  // which of the two was written
  drive_spec spec;
};
extern pending_strength gDriveStrength;
// A strength keyword's token value (strong0 .. weak1, supply0, supply1)
// into the pending strength.
void take_strength_keyword(int value);
void clear_pending_strength();

// The value a driver gives (0, 1, z, x as logical_value) at its strengths.
strength_t driven(int value, drive_spec spec);
// Two drivers on one net: rule 0 a plain wire, 1 wired or, 2 wired and.
strength_t resolve_strengths(strength_t a, strength_t b, int rule);
// The logical value (0, 1, z, x) of a strength range.
int strength_value(strength_t s);
// The three characters %v prints for one bit.
std::string strength_text(strength_t s);

// Sources of a net that drive with strengths of their own, and the nets
// with such a source: these are resolved by strength. The mark is in the
// node, so that the copies elaboration makes keep it.
void set_source_strength(tree_node* source, drive_spec spec);
bool source_strength(tree_node* source, drive_spec* spec);
bool is_strength_net(tree_node* net);
// The net a switch drives through this source is resolved by strength:
// switches pass and reduce the strengths they are given.
void mark_switch_output(tree_node* source);
// A net merged into another: that one is resolved by strength if this
// one was.
void keep_strength_mark(tree_node* from, tree_node* to);
// Marks the sources an assignment target writes (a net source, a select
// of one, a concatenation of those).
void set_target_strength(tree_node* target, drive_spec spec);
// Before the run: nets that port connections drive from nets with
// strengths of their own (the list of continuous assignments).
void mark_strength_ports(tree_node* assignments);
// A source that a port connection drives.
void mark_port_source(tree_node* source);
// Whether a net's source is a port connection's copy of what it connects.
bool is_port_copy(tree_node* source);
// The copy of an inout port's net that its connection outside reads.
void mark_port_twin(tree_node* twin);
// The copy of a source that elaboration made keeps the source's drive.
void copy_source_strength(tree_node* from, tree_node* to);

// `unconnected_drive: 0 none, 1 pull0, 2 pull1, for modules defined from
// now on; a module's setting is kept by its name.
void set_unconnected_drive(int drive);
void note_module_drive(const char* module_name);
int module_unconnected_drive(const char* module_name);
// An input port left unconnected in an instance of a module defined under
// `unconnected_drive: its net is pulled.
void pull_unconnected_port(tree_node* port, int drive, int line);
void init_strength();

// A trireg net keeps its value at this charge strength while nothing
// drives it.
void set_net_charge(tree_node* net, int level);
// A trireg's third delay is the time its charge takes to decay to x once
// nothing drives it; its drivers' changes take the first two.
void set_charge_decay(tree_node* net, tree_node* delay);
tree_node* trireg_driver_delay(tree_node* delay);

// Resolves a strength net's value into out (the groups of its width), as
// the net evaluation would without strengths; exclude and leave_out as
// there.
void strength_net_eval(tree_node* net, bool exclude, tree_node* leave_out, group* out);
// The value a bit of a strength net takes without one of its sources,
// followed through the ports it is connected by: what a switch passes.
int passed_bit(tree_node* net, long bit, tree_node* leave_out);
// The strengths of a net's bits, least significant first.
void net_strengths(tree_node* net, strength_t* out, uint32_t width);

// %v of a display argument: the argument after cur is printed, with the
// field width of spec ("%" and digits) when one was given.
tree_node* print_strength_arg(uint32_t mcd, tree_node* cur, bool check_only, const std::string& spec);

}  // namespace zembl
