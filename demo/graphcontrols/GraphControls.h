#pragma once
// The graph controls module (libwavemill-graphcontrols.so): seven controls,
// each a graph of the library in a canvas window, made by class identifier
// through the control container's factory (WavemillCreateControl) and called
// by dispatch number. The control window fills the dialog item; the frame
// inside takes the extent of the initialisation record (hundredths of a
// millimetre at the display's 96 dots per inch), no larger than the window.
// Right-clicks bring up the library's own popup menus and properties dialogs.
//
// Kinds of method: D data (pointer to doubles, 32-bit count n, double a,
// double b, text name; no result), S set (one 16-bit integer; no result),
// G get (no argument; 16-bit integer result). A toggle's get method gives 1
// when the feature is on and 0 when it is off; its set method turns it on
// for a value > 0 and off otherwise. Every number not listed for a control
// is unknown to it (the call has no effect).
//
// Common to every control:
//   S5   user operations: a value > 0 puts every graph in user operation mode
//   S6   default operations: a value > 0 puts every graph in default mode
//        (the frame's enableUserOperations / enableDefaultOperations; 0 leaves
//        the mode as it is)
//   G2   the number of curves the control shows
// A data method shows all of the curves' time; the bar graphs show the first
// 16 samples (bars wide enough for fills and hatching), the rest within reach
// of the pan control.
//
// {57A6E3C1-0B8D-4E52-A1F4-6C2D9E8B0130} advanced analog graph (graph frame,
//   one analog graph):
//   D1 a curve of the n samples from time a to time b, named name
//   S9/G10 markers X and O   S25/G26 cross hair
//   S45/G46 pan mode: the view shows a tenth of the data, which the axis's
//           pan control moves over; off shows all of it
// {...0131} advanced digital graph (graph frame, one digital graph):
//   D1 a curve as above, shown as states against the graph's threshold
//   S9/G10 markers
//   S45 line style: 1 switches thick and thin lines, 0 switches the high/low
//       bands (the rows shaded while a channel is high); G46 gives the thick
//       lines state
// {...0132} advanced bar graph (graph frame, one bar graph):
//   D1 a curve as above   S9/G10 markers   S7/G8 inverted colours
//   S49/G50 minor grids (grid lines at half the steps)
// {...0133} simple analog graph (simple graph frame):
//   D1 a curve as above   S7/G8 inverted colours   S21/G22 cross hair
//   S15/G16 grid lines
// {...0134} simple digital graph (simple graph frame, digital graph):
//   D1 a curve as above   S15/G16 cross hair   S36/G37 high/low bands
//   S11/G12 grid lines
// {...0135} simple bar graph (simple graph frame, bar graph):
//   D1 a curve as above   S15/G16 grid lines   S9/G10 hatched bars
//   S21/G22 cross hair
// {...0136} XY plot (plot frame):
//   D57 an X curve: n samples from time a to time b, named name
//   D58 a Y curve: likewise; the plot draws the Y curves against the X
//       curves over the aperture window
//   (S5 and S6 set the plot's operation mode as the graph frame does)
//   S23/G24 cross hair   S7/G8 inverted colours
