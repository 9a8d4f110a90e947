// Enciphered value texts: "@#$" followed by the enciphered text.
//
// The cipher only keeps values of a shipped model from being read at a glance; it is not
// meant to resist an attacker. The enciphered form is the marker, two hex digits per
// plain byte (each byte mixed with a rolling key) and two hex digits of a check sum, so
// that a damaged or foreign text is refused instead of yielding garbage.
#pragma once

// The marker that opens an enciphered text.
constexpr const char* kCipherMarker = "@#$";

// 1 when text begins with the marker.
int IsEnciphered(const char* text);

// New string (VexMalloc): the marker and the enciphered form of text; null for a null
// text or when memory runs out.
char* EncipherText(const char* text);

// A marked text: 1 and *out = new plain string, or -1 and *out = null after
// "\nUnable to decipher the value '%s'.\n" on the error stream when the text is damaged
// (or memory runs out). An unmarked or null text: 0 and *out = null.
int DecipherText(const char* text, char** out);

// Deciphers a marked text in place (the plain text is always shorter) and returns it;
// an unmarked text is returned unchanged. A damaged text gives null after the message of
// DecipherText and is left unchanged.
char* DecipherIfMarked(char* text);
