#!/usr/bin/python3
# Prints what xml.etree reads from a global-parameter XML file: per PARAMETER a line
# "PARAMETER <EVAL_ORDER>", then "<TAG> <text>" per child in file order, the strings of an
# ENUM_LIST as "ENUM_STRING <text>". Written as UTF-8.
import sys
import xml.etree.ElementTree as ElementTree

root = ElementTree.parse(sys.argv[1]).getroot()
lines = []
for parameter in root.iter("PARAMETER"):
    lines.append("PARAMETER " + parameter.get("EVAL_ORDER", ""))
    for child in parameter:
        if child.tag == "ENUM_LIST":
            for text in child.iter("ENUM_STRING"):
                lines.append("ENUM_STRING " + (text.text or ""))
        else:
            lines.append(child.tag + " " + (child.text or ""))
sys.stdout.buffer.write("".join(line + "\n" for line in lines).encode("utf-8"))
