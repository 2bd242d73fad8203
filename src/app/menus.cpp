// The main menu: texts, accelerators and the status-bar help of each item.
// The texts of the top-level items "&File", "&Edit", "&Project", "E&ditor"
// and "E&xport" are looked up by other parts of the shell and must stay.
#include <unordered_map>

#include "app/commands.h"

namespace {
// A line with this id opens a submenu instead of naming a command: SetMenuAndAccelerators adds a
// menu with the line's text, and the lines after it that are one level deeper fill it. The first
// line back at the header's own level closes it. These header lines carry neither key nor hint,
// since nothing is fired by them.
constexpr int S = kSubMenu;

// The table is made on the first call and lives until the program ends, which lets the frame and
// CommandHint share one copy whatever the order in which they ask. C++ guards the making of a
// local static, so two first calls at once still build it a single time. The texts are string
// literals, and pointers to them may therefore be kept without copying.
const std::vector<TMenuSpec>& Menus() {
  // The fields of a line are level, command id, text, key and hint. The frame uses the first four,
  // CommandHint the id and the hint. Id 0 is a separator. The order here is the order on screen.
  // The id is what EvCommand receives, so a new number means another command, and it must occur
  // only once because the frame keeps one action per id. In the Edit menu, State is a level 0
  // header, 1000 to 1004 and 1007 follow at level 1 inside it, and 40019 at level 0 is back in
  // Edit itself.
  static const std::vector<TMenuSpec> menus = {
      {"&File",
       {
           {0, 16, "&New", "Ctrl+N", "Starts a new, untitled timing diagram"},
           {0, 17, "&Open...", "Ctrl+O", "Opens an existing timing diagram"},
           {0, 18, "&Merge...", nullptr, "Merges the signals of another diagram into this one"},
           {0, 19, "Com&pare...", nullptr, "Loads a second diagram to compare with this one"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 20, "&Save", "Ctrl+S", "Saves the timing diagram"},
           {0, 21, "Save &As...", nullptr, "Saves the timing diagram under a new name"},
           {0, 26, "Save &Current Window", nullptr, "Saves the document of the active window"},
           {0, 27, "Save A&ll Windows", nullptr, "Saves the documents of all windows"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 213, "&Import As...", nullptr, "Reads a waveform file of a chosen format"},
           {0, 84, "Save &Free Parameters...", nullptr, "Writes the free parameters to a parameter file"},
           {0, 85, "Save All Para&meters...", nullptr, "Writes all parameters to a parameter file"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 22, "&Print...", "Ctrl+P", "Prints the timing diagram"},
           {0, 23, "Print Parame&ters...", nullptr, "Prints the parameter table"},
           {0, 24, "P&rint Setup...", nullptr, "Chooses and sets up the printer"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 25, "E&xit", "Alt+F4", "Quits the program, asking to save changes"},
       }},
      {"&Edit",
       {
           {0, 30, "&Undo", "Ctrl+Z", "Undoes the last change"},
           {0, 31, "&Redo", "Ctrl+Y", "Redoes the change undone last"},
           {0, 32, "De&lete", nullptr, "Deletes the selection"},
           {0, 33, "Undo &Delete", nullptr, "Brings back the rows deleted last"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 35, "Cu&t", "Ctrl+X", "Cuts the selection to the clipboard"},
           {0, 36, "&Copy", "Ctrl+C", "Copies the selection to the clipboard"},
           {0, 37, "&Paste", "Ctrl+V", "Pastes from the clipboard"},
           {0, 40040, "Select &All", "Ctrl+A", "Selects everything"},
           {0, 38, "Block Copy &Waveforms...", nullptr, "Copies a block of waveforms"},
           {0, 39, "Copy Dia&gram Picture...", nullptr, "Puts a picture of the diagram window on the clipboard"},
           {0, 46, "Copy as O&bject", nullptr, "Copies the diagram as an object"},
           {0, 47, "Copy &View as Object", nullptr, "Copies a named view as an object"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 40033, "&Find...", "Ctrl+F", "Finds text in the active source window"},
           {0, 40035, "&Go to Line...", "Ctrl+G", "Goes to a line of the active source window"},
           {0, 48, "Find in F&iles...", nullptr, "Finds text in files"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 40, "Edit C&lock...", nullptr, "Edits the selected clock"},
           {0, 41, "I&nsert Clock Cycle", nullptr, "Inserts a clock cycle at the selected edge"},
           {0, 42, "D&elete Clock Cycle", nullptr, "Deletes the clock cycle at the selected edge"},
           {0, 43, "Edit &Text...", nullptr, "Edits the selected text"},
           {0, 40021, "Edit Ed&ges...", nullptr, "Edits the selected edges"},
           {0, 40023, "Edit P&ods...", nullptr, "Edits the pin assignments of the signals"},
           {0, 44, "Loc&k Edges", nullptr, "Locks the selected edges in place"},
           {0, 45, "Unl&ock Edges", nullptr, "Unlocks the selected edges"},
           {0, 34, "Clear Red E&vents", nullptr, "Clears the red marks of changed events"},
           {0, S, "&State", nullptr, nullptr},
           {1, 1000, "&High", nullptr, "Sets the selected states high"},
           {1, 1001, "&Low", nullptr, "Sets the selected states low"},
           {1, 1002, "&Tri-State", nullptr, "Sets the selected states to high impedance"},
           {1, 1003, "&Valid", nullptr, "Sets the selected states valid"},
           {1, 1004, "&Invalid", nullptr, "Sets the selected states invalid"},
           {1, 1007, "He&x Value...", nullptr, "Gives the selected bus states a hexadecimal value"},
           {0, 40019, "Create &Radix...", nullptr, "Defines a radix of your own for bus values"},
       }},
      {"&Add",
       {
           {0, 50, "&Signal", nullptr, "Adds a signal"},
           {0, 51, "&Clock", nullptr, "Adds a clock"},
           {0, 64, "&Bus", nullptr, "Adds a bus"},
           {0, 52, "S&pacer", nullptr, "Adds a spacer row"},
           {0, 49, "&Free Parameter", nullptr, "Adds a free parameter"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 53, "&Delay Mode", nullptr, "Clicking two edges adds a delay"},
           {0, 54, "&Hold Mode", nullptr, "Clicking two edges adds a hold time"},
           {0, 55, "S&etup Mode", nullptr, "Clicking two edges adds a setup time"},
           {0, 56, "&Text Mode", nullptr, "Clicking places a text"},
           {0, 57, "Sa&mple Mode", nullptr, "Clicking two edges adds a sample"},
           {0, 58, "Mar&ker Mode", nullptr, "Clicking places a marker"},
           {0, 59, "De&lete Mode", nullptr, "Clicking deletes an object"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 70, "Attach Text to &Edge", nullptr, "Attaches the selected text to an edge"},
           {0, 71, "Attach Text to T&ime", nullptr, "Attaches the selected text to a time"},
       }},
      {"&Bus",
       {
           {0, 65, "&Delete Bus", nullptr, "Deletes the selected bus"},
           {0, 66, "&Align Edges", nullptr, "Aligns the edges of the bus members"},
           {0, 67, "&Unbind", nullptr, "Unbinds the bus members' edges"},
           {0, 68, "&Bind", nullptr, "Binds the bus members' edges"},
           {0, 69, "&Convert Bus", nullptr, "Converts the bus into its member signals"},
           {0, 74, "Convert &Signals to Bus", nullptr, "Makes a bus of the selected signals"},
           {0, 50000, "Add &Tri-State Enables", nullptr, "Adds tri-state enables for the selected signals"},
       }},
      {"&Library",
       {
           {0, 80, "&Preferences...", nullptr, "Chooses the parameter libraries"},
           {0, 81, "&View Library Parts...", nullptr, "Shows the parts of the libraries"},
           {0, 82, "&Copy Reference Parameters", nullptr, "Copies the parameters that refer to libraries"},
           {0, 83, "&Update Project from Libraries", nullptr, "Updates the parameters from the libraries"},
           {0, 86, "&Macros...", nullptr, "Edits the list of macros"},
       }},
      {"&View",
       {
           {0, 96, "Zoom &In", nullptr, "Zooms in"},
           {0, 97, "Zoom &Out", nullptr, "Zooms out"},
           {0, 98, "Zoom &Full", nullptr, "Shows the whole diagram"},
           {0, 99, "Zoom &Range...", nullptr, "Shows a chosen time range"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 100, "Show &Delays", nullptr, "Shows or hides the delays"},
           {0, 102, "Show &Holds", nullptr, "Shows or hides the hold times"},
           {0, 103, "Show &Setups", nullptr, "Shows or hides the setup times"},
           {0, 106, "Show Sa&mples", nullptr, "Shows or hides the samples"},
           {0, 104, "Show &Text", nullptr, "Shows or hides the texts"},
           {0, 101, "Show &Grid Lines", nullptr, "Shows or hides the grid lines"},
           {0, 105, "Show Hidden &Attachments", nullptr, "Shows the attachments of hidden rows"},
           {0, 107, "Show &Critical Paths", nullptr, "Marks the critical paths"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 108, "Hide Si&gnals", nullptr, "Hides the selected signals"},
           {0, 109, "Show Hidden Sig&nals", nullptr, "Shows the hidden signals again"},
           {0, 110, "Hide &Parameters", nullptr, "Hides the selected parameters"},
           {0, 111, "Show Hidden Param&eters", nullptr, "Shows the hidden parameters again"},
           {0, 112, "Hide Parameter Dat&a", nullptr, "Hides the parameter values"},
           {0, 113, "Show Parameter Data", nullptr, "Shows the parameter values"},
           {0, 40031, "Red Parameters", nullptr, "Marks violated parameters in red"},
           {0, 114, "Filter Parameters...", nullptr, "Chooses the parameters shown"},
           {0, 115, "Filter Signals...", nullptr, "Chooses the signals shown"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 805, "Compare Diagrams", nullptr, "Compares the diagram with the loaded one"},
           {0, 806, "First Difference", nullptr, "Goes to the first difference"},
           {0, 807, "Next Difference", nullptr, "Goes to the next difference"},
           {0, 808, "Previous Difference", nullptr, "Goes to the previous difference"},
           {0, 116, "Interleave Compared Signals", nullptr, "Interleaves the compared signals"},
           {0, 809, "Compare Properties...", nullptr, "Sets how diagrams are compared"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 117, "Diagram &Bar", nullptr, "Shows or hides the diagram's button bar"},
           {0, 163, "Red&raw", nullptr, "Draws all panes of the diagram again"},
       }},
      {"&Options",
       {
           {0, S, "Display &Time Unit", nullptr, nullptr},
           {1, 128, "1 &fs", nullptr, "Shows times in femtoseconds"},
           {1, 129, "1 &ps", nullptr, "Shows times in picoseconds"},
           {1, 130, "1 &ns", nullptr, "Shows times in nanoseconds"},
           {1, 131, "1 &us", nullptr, "Shows times in microseconds"},
           {1, 132, "1 &ms", nullptr, "Shows times in milliseconds"},
           {0, 133, "Base Time Unit [ns] ...", nullptr, "Changes the base time unit of the diagram"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 136, "&Design Options...", nullptr, "Sets the design options"},
           {0, 137, "D&rawing Options...", nullptr, "Sets the drawing options"},
           {0, 156, "&Simulation Options...", nullptr, "Sets the simulation options"},
           {0, 138, "Test &Bench Options...", nullptr, "Sets the test-bench options"},
           {0, 40024, "Test Bench Settin&gs...", nullptr, "Sets the test bench of the diagram"},
           {0, 40027, "E&xternal Programs...", nullptr, "Sets the external programs"},
           {0, 210, "&Object Properties...", nullptr, "Sets the object properties"},
           {0, 139, "Grid, &Edge and Text...", nullptr, "Sets the grids of edges and texts"},
           {0, 40042, "&Filter File...", nullptr, "Chooses the signal filter file"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 140, "Parameter &Values", nullptr, "Shows the values of parameters"},
           {0, 141, "Parameter For&mulas", nullptr, "Shows the formulas of parameters"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, S, "Fo&nts and Colors", nullptr, nullptr},
           {1, 142, "&Global Font...", nullptr, "Chooses the font of the whole diagram"},
           {1, 143, "&Drawing Window Font...", nullptr, "Chooses the font of the waveforms"},
           {1, 145, "&Label Window Font...", nullptr, "Chooses the font of the signal names"},
           {1, 147, "&Parameter Window Font...", nullptr, "Chooses the font of the parameter table"},
           {1, 144, "&Time Background...", nullptr, "Chooses the background of the waveforms"},
           {1, 146, "&Signal Background...", nullptr, "Chooses the background of the signal names"},
           {1, 148, "Parameter Window &Background...", nullptr, "Chooses the background of the parameter table"},
           {1, 149, "Parameter Strip &Color...", nullptr, "Chooses the colour of the parameter strips"},
           {1, 150, "Parameter Strip &Font Color...", nullptr, "Chooses the text colour of the parameter strips"},
           {1, 151, "Time St&rip Color...", nullptr, "Chooses the colour of the time strip"},
           {1, 11843, "R&eport Background...", nullptr, "Chooses the background of the report window"},
           {1, 152, "Restore &Defaults", nullptr, "Restores the default fonts and colours"},
           {0, S, "R&ich Text", nullptr, nullptr},
           {1, 153, "&None", nullptr, "Texts are plain"},
           {1, 154, "Level &2", nullptr, "Texts use rich text, level 2"},
           {1, 155, "Level &1", nullptr, "Texts use rich text, level 1"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 135, "Status &Bar Messages", nullptr, "Shows or hides the help in the status bar"},
           {0, 2324, "Too&l Bars", nullptr, "Shows or hides the tool bars"},
           {0, 40041, "&Customize Toolbar...", nullptr, "Chooses the tool bar buttons"},
       }},
      {"&Project",
       {
           {0, 272, "&New Project...", nullptr, "Starts a new simulation project"},
           {0, 273, "&Open Project...", nullptr, "Opens a simulation project"},
           {0, 274, "&Save Project", nullptr, "Saves the simulation project"},
           {0, 275, "Save Project &As...", nullptr, "Saves the project under a new name"},
           {0, 371, "&Print Project...", nullptr, "Prints the project"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 276, "Add &Files...", nullptr, "Adds source files to the project"},
           {0, 40014, "Add &Diagrams...", nullptr, "Adds diagrams to the project"},
           {0, 277, "&Remove File", nullptr, "Removes the selected file from the project"},
           {0, 278, "Project Op&tions...", nullptr, "Sets the project's options"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 336, "&Build", "F7", "Builds the project"},
           {0, 370, "&Compile This File", nullptr, "Compiles the file of the active window"},
           {0, 595, "Build Test B&ench", nullptr, "Builds the project's test bench"},
           {0, 337, "R&un", "F5", "Runs the simulation"},
           {0, 338, "Step &Over", "F10", "Steps over the next statement"},
           {0, 340, "Step &Into", "F11", "Steps into the next statement"},
           {0, 341, "&Pause", nullptr, "Pauses the simulation"},
           {0, 342, "Res&tart", nullptr, "Restarts the simulation"},
           {0, 287, "&Zoom to Simulation Time", nullptr, "Shows the simulated time in the diagram"},
           {0, 578, "Continuous &Simulation", nullptr, "Simulates the diagram after each change"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 369, "Toggle Brea&kpoint", nullptr, "Sets or clears a breakpoint at the line"},
           {0, 355, "Set Starting Point", nullptr, "Makes the selected module the top of the simulation"},
           {0, 356, "Reset Starting Point", nullptr, "Simulates from the project's top again"},
           {0, 597, "&Global Scope", nullptr, "Shows the whole design"},
           {0, 599, "&Local Scope", nullptr, "Shows the current scope"},
           {0, 800, "Scope Tree", nullptr, "Shows the design tree"},
           {0, 352, "File &View", nullptr, "Shows the project's files"},
           {0, 353, "&Hide Items", nullptr, "Hides items of the project view"},
           {0, 354, "Re&fresh", nullptr, "Reads the project's files again"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 40029, "Test Bench File &Associations...", nullptr, "Sets the test bench's files"},
           {0, 40030, "Test Bench Signal Propertie&s...", nullptr, "Sets the test bench's signals"},
       }},
      {"E&ditor",
       {
           {0, 400, "&New Source", nullptr, "Opens an editor for a new source file"},
           {0, 401, "&Open Source...", nullptr, "Opens a source file in an editor"},
           {0, 402, "Open &Template...", nullptr, "Opens a test-bench template"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 406, "&Save Source", nullptr, "Saves the active source file"},
           {0, 407, "Save Source &As...", nullptr, "Saves the active source file under a new name"},
           {0, 408, "Save A&ll Source", nullptr, "Saves every source file"},
           {0, 15, "Save All Source &Windows", nullptr, "Saves every source window"},
           {0, 404, "&Close Source", nullptr, "Closes the active source file"},
           {0, 405, "Close All Sour&ce", nullptr, "Closes every source file"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 409, "&Print Source...", nullptr, "Prints the active source file"},
           {0, 403, "Test Bench &Macros...", nullptr, "Shows the test-bench macros"},
           {0, 410, "&Editor Preferences...", nullptr, "Sets the editor's preferences"},
           {0, 2323, "Source Control", nullptr, "Not available"},
       }},
      {"E&xport",
       {
           {0, 208, "Export &As...", nullptr, "Writes the diagram in a chosen format"},
           {0, 209, "Export &Test Bench", nullptr, "Writes the diagram as a test bench"},
           {0, 40013, "&Convert...", nullptr, "Converts an exported file"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 211, "&Exclude from Export", nullptr, "Leaves the selected signals out of exports"},
           {0, 212, "Show &Non-Exported Signals", nullptr, "Marks the signals left out of exports"},
           {0, 214, "Add &Script...", nullptr, "Adds a script to this menu"},
       }},
      {"&Report",
       {
           {0, 249, "&Open Report", nullptr, "Opens a file in the report window"},
           {0, 250, "&Close Tab", nullptr, "Closes the active tab of the report window"},
           {0, 251, "&Save", nullptr, "Saves the active tab of the report window"},
           {0, 252, "Save &As...", nullptr, "Saves the active tab under a new name"},
           {0, 253, "&Print...", nullptr, "Prints the active tab"},
       }},
      {"&Window",
       {
           {0, CM_CASCADECHILDREN, "&Cascade", nullptr, "Arranges the windows overlapping"},
           {0, CM_TILECHILDREN, "&Tile", nullptr, "Arranges the windows side by side"},
           {0, CM_ARRANGEICONS, "Arrange &Icons", nullptr, "Arranges the minimized windows"},
       }},
      {"&Help",
       {
           {0, 177, "&Contents", "F1", "Shows the help contents"},
           {0, 176, "&Introduction", nullptr, "Shows the introduction"},
           {0, 179, "&Ultra Quick Start", nullptr, "Shows the shortest introduction"},
           {0, 180, "&Quick Overview", nullptr, "Shows a quick overview"},
           {0, 181, "&Tutorial", nullptr, "Shows the tutorial"},
           {0, 178, "&Image Help", nullptr, "Shows the help on images"},
           {0, 192, "Using &Help", nullptr, "Shows how to use the help"},
           {0, 197, "Test &Bench Help", nullptr, "Shows the help on test benches"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 193, "&Verilog Help", nullptr, "Shows the Verilog help"},
           {0, 194, "Verilog &Getting Started", nullptr, "Shows how to start with Verilog"},
           {0, 195, "Verilog T&utorial", nullptr, "Shows the Verilog tutorial"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, S, "&What's New", nullptr, nullptr},
           {1, 40039, "Version 7.0", nullptr, "What is new in version 7.0"},
           {1, 40043, "Version 6.8", nullptr, "What is new in version 6.8"},
           {1, 40037, "Version 6.5", nullptr, "What is new in version 6.5"},
           {1, 196, "Version 6.0", nullptr, "What is new in version 6.0"},
           {1, 182, "Version 5.0", nullptr, "What is new in version 5.0"},
           {1, 183, "Version 4.5", nullptr, "What is new in version 4.5"},
           {1, 184, "Version 4.0", nullptr, "What is new in version 4.0"},
           {1, 185, "Version 3.5", nullptr, "What is new in version 3.5"},
           {1, 186, "Version 3.0", nullptr, "What is new in version 3.0"},
           {1, 187, "Version 2.5", nullptr, "What is new in version 2.5"},
           {1, 188, "Version 2.0", nullptr, "What is new in version 2.0"},
           {1, 189, "Version 1.5", nullptr, "What is new in version 1.5"},
           {1, 190, "Version 1.4", nullptr, "What is new in version 1.4"},
           {0, 0, nullptr, nullptr, nullptr},
           {0, 191, "&About Harrowquill Pro...", nullptr, "Shows the program's version"},
       }},
  };
  // Returned by reference: the address is the same at each call, and the table is const, so
  // callers can walk it and keep pointers into it but cannot alter it. Changes of state or wording
  // at run time go to the frame's actions instead. The keys are read as Qt key sequences; one key
  // on two enabled items would be ambiguous to Qt and trigger neither. The Delete key is not among
  // them: ProcessAppMsg watches for it and sends CM_EDITDELETE.
  return menus;
}
}  // namespace

// Gives the table a name with external linkage, as Menus itself is local to its unnamed namespace.
// SetMenuAndAccelerators walks the result from front to back, so the first entry becomes the
// leftmost menu.
const std::vector<TMenuSpec>& MainMenu() { return Menus(); }

// The help text of an id, or null when it has none; the caller has to test for null. 17 gives the
// text of the Open item, while 0, the id of a separator, gives null. Besides menu commands it
// answers for ids that appear in no menu: what the mouse is over, the steps of a pick or drag, the
// state of the simulation, and the recent-file entries. The text belongs to the program and must
// not be freed.
const char* CommandHint(int id) {
  // The lambda runs once, at the first call, and the map is constant from then on, so later calls
  // only read it. The ids are far apart, with 15 and 50000 both in the table, which suits a hash
  // map better than an array indexed by id. The map stores the pointers, not copies of the texts;
  // this holds because they all point to string literals.
  static const std::unordered_map<int, const char*> hints = [] {
    // emplace leaves an existing entry alone, so the first text given for an id wins. The menu
    // table goes in first, hence a hint from a menu line cannot be replaced further down: another
    // emplace for 1000, the High item, would change nothing and report nothing. To change such a
    // text, edit the table.
    std::unordered_map<int, const char*> m;
    // Walks the menus and the lines inside them and takes those with a positive id and a hint.
    // Separators fall out by their id 0, submenu headers by their null hint. From the State
    // submenu, the header is left out and its six lines go in. The level plays no part, since ids
    // are looked up without regard to the menu they sit in.
    for (const TMenuSpec& menu : Menus())
      for (const TMenuLine& line : menu.lines)
        if (line.id > 0 && line.hint) m.emplace(line.id, line.hint);
    // The signal-name window's own hints.
    m.emplace(641, "Drag to move the selected signals");
    // The second half of the gesture that 641 introduces: one text invites the drag, the other
    // speaks of its end.
    m.emplace(642, "Release the mouse button where the signals should go");
    // Numbered among the waveform window's ids although it belongs to the signal names. The
    // entries are grouped by window, not by number, so before a new id is chosen the whole
    // function and the menu table have to be searched for it.
    m.emplace(1024, "Click to select a signal, Shift+click or drag to select several");
    // The waveform window's hints.
    m.emplace(1005, "Sets the selected states weakly high");
    // 1005 and 1006 fall into the gap the State submenu leaves between 1004 and 1007. The two weak
    // states have no menu line to take a hint from, so their texts are given here.
    m.emplace(1006, "Sets the selected states weakly low");
    // The numbers from here to 1023 have gaps: 1013, 1016 and 1019 to 1021, for example, get no
    // entry, and CommandHint returns null for them.
    m.emplace(1010, "Over a signal");
    m.emplace(1011, "Click to draw the next segment");
    // 1011 and 1012 are two answers to a click in the waveforms: the first is for drawing, the
    // second for selecting.
    m.emplace(1012, "Click to select the segment, drag sideways to insert a segment");
    // 1014 and 1015 belong together as the start and the end of moving an edge.
    m.emplace(1014, "Drag to move the edge, double click to place it exactly");
    // Names the effect of Shift, of Ctrl and of both at the moment of release. The text is fixed
    // and knows nothing of the code that moves the edges, so a change to those keys has to be made
    // here too.
    m.emplace(1015, "Release where the edge goes: Shift moves the later edges along, Ctrl the earlier ones, both the whole signal");
    // Clock and spacer rows have their own texts beside 1010, the one for a signal.
    m.emplace(1017, "Clock: double click to edit the clock");
    m.emplace(1018, "Spacer");
    m.emplace(1022, "Drag to move the text, double click to edit it");
    m.emplace(1023, "Drag to move the marker, double click to edit it");
    // 648 to 650 follow one pick of an edge: the request, the success, and the case in which the
    // picked edge is the one it started from and nothing is altered.
    m.emplace(648, "Click to pick the highlighted edge");
    m.emplace(649, "Attached to the picked edge");
    m.emplace(650, "Nothing changed: the edge it started from was picked");
    // 5005 to 5008 are two pairs of request and confirmation, first for an edge, then for a
    // segment. Keep the wording of a pair in step, as the user reads one after the other.
    m.emplace(5005, "Click to attach to the highlighted edge");
    m.emplace(5006, "Attached to the edge");
    m.emplace(5007, "Click to attach to the highlighted segment");
    m.emplace(5008, "Attached to the segment");
    // A refusal rather than a request: a start and an end on the same edge are not accepted.
    m.emplace(5108, "The end edge must differ from the start edge");
    // The simulation indicator of the button bar, by run state.
    m.emplace(255, "Simulation inactive: nothing is built yet");
    // Same text as 255 on purpose of the lookup, which matches an id exactly: without its own
    // entry 256 would give null. The numbers 255 to 263 lie just above the Report menu's 249 to
    // 253; a menu line given one of them would put its hint in place of the state's text.
    m.emplace(256, "Simulation inactive: nothing is built yet");
    m.emplace(257, "Simulation built: the model is compiled and ready to run");
    // Built, running, stopped and completed are separate ids, so the text depends on the id alone
    // and no run state is kept here.
    m.emplace(258, "Simulation running");
    // 259 and 260 separate a model that did not compile from a run that failed, and each sends the
    // user to a different place in the report window. If the Errors tab is renamed, this text has
    // to follow.
    m.emplace(259, "Compile error: the Errors tab of the report window lists them");
    m.emplace(260, "Simulation error: the simulation log in the report window tells why");
    // 261 is a run that was halted, 262 one that reached its end.
    m.emplace(261, "Simulation stopped");
    m.emplace(262, "Simulation good: the last run completed");
    m.emplace(263, "No simulation");
    // Covers eight entries in each of the three recent-file lists, i from 0 to 7: the first gets
    // CM_FILEHISTORY1, the eighth CM_FILEHISTORY1 + 7. This relies on the ids of a list being
    // consecutive and on the three ranges not overlapping, because on an overlap the earlier text
    // would stay. A list made longer than eight needs a higher bound here, or its further entries
    // get no hint from this loop.
    for (int i = 0; i < 8; ++i) {
      // One text serves the whole list, as the item's own text, set through THistoryMenu, tells
      // the entries apart.
      m.emplace(CM_FILEHISTORY1 + i, "Opens this recently used diagram");
      m.emplace(CM_FILEPROJECT1 + i, "Opens this recently used project");
      m.emplace(CM_FILESOURCE1 + i, "Opens this recently used source file");
    }
    // The finished map becomes the static itself; the parentheses after the lambda call it on the
    // spot.
    return m;
  }();
  // find only looks, whereas operator[] would add an empty entry for an unknown id and does not
  // compile on a const map.
  auto it = hints.find(id);
  return it == hints.end() ? nullptr : it->second;
}
