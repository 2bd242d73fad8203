#pragma once
// The scanner that colours VHDL text: each call of yyvhdllex gives the
// colour class of the next token worth colouring and leaves its position
// range in yyvhdlstart / yyvhdlend.  Every token, coloured or not, moves
// the range on, so the ranges tile the text from position 0.
//
// Classes: 0 end of text, 1 reserved word (VHDL-93), 2 character or string
// literal, 4 comment, 8 number or bit-string literal.

extern int yyvhdlstart;  // position of the first character of the last token
extern int yyvhdlend;    // position just after it
extern char* yyvhdltext;  // the characters the token's rule matched
extern int yyvhdlleng;

int yyvhdllex();
// Starts again from position 0 with an empty buffer; the next read asks
// my_yyinput for text.
void my_yyvhdlrestart();
// With a source: makes it the text to read (not copied; it must outlive the
// scan) and answers 0.  Without: copies up to maximum further characters
// into buffer and answers how many (0 at the end).
int my_yyinput(char* buffer, int maximum, const char* source);
// No further text follows the end.
int yyvhdlwrap();
