// Generated from the battery-pack model's description by the model generator; change
// the generator, not this file.

// The title of every variable of the battery-pack model, by variable number: owner, element,
// title text, unit, linked marks, identifier and data path; hidden variables show only
// their identifier.
#include "model/api/model_symbols.h"
#include "model/generated/pack_model.h"

// Entry k is the title of variable k, so a reader indexes it directly by variable number;
// reordering or dropping a line shifts every later title onto the wrong variable. The leading
// field is 1 for a shown variable and 0 for a hidden one, whose entry keeps only "HIDDEN" and its
// Param_Id. Linked variables add Is_Linked_Variable=1. Elements of one array share a Param_Id and
// differ only by their "[k]" prefix and Data_Path suffix; for example, entries 515 to 526 all
// carry 87443 and run from adams_1 to adams_12. Both the pointers and the texts are const, so the
// table sits in read-only storage.
const char* const VariableTitleTable[kVariableTitleCount] = {
    "1 ESCSDCDCI06 instance 1 current at port 5 [A] Param_Id=89868 Data_Path=I5@DC_DC_converter",  // 0
    "1 EB3N03 instance 1 duplicate of potential at port 3 [V] Param_Id=88076 Data_Path=V1@3_ports_electrical_node",  // 1
    "1 EB3N02 instance 9 current at port 2 [A] Param_Id=87574 Data_Path=I2@3_ports_electrical_node_22",  // 2
    "1 EB3N03 instance 1 duplicate of potential at port 3 [V] Param_Id=88078 Data_Path=V2@3_ports_electrical_node",  // 3
    "1 ESSBATCA01 instance 1 potential at port 2 [V] Param_Id=86998 Data_Path=V2@BatCellGene",  // 4
    "1 EB3N03 instance 1 current at port 3 [A] Param_Id=88080 Data_Path=I3@3_ports_electrical_node",  // 5
    "1 ESCSDCDCI06 instance 1 current at port 6 [A] Param_Id=89870 Data_Path=I6@DC_DC_converter",  // 6
    "1 EB3N03 instance 2 duplicate of potential at port 3 [V] Param_Id=86575 Data_Path=V1@3_ports_electrical_node_4",  // 7
    "1 ESSBATCA01 instance 1 current at port 1 [A] Param_Id=86996 Data_Path=I1@BatCellGene",  // 8
    "1 EB3N03 instance 2 duplicate of potential at port 3 [V] Param_Id=86577 Data_Path=V2@3_ports_electrical_node_4",  // 9
    "1 EB3N02 instance 10 duplicate of potential at port 2 [V] Param_Id=89033 Data_Path=V3@3_ports_electrical_node_23",  // 10
    "1 EB3N03 instance 2 current at port 3 [A] Param_Id=86579 Data_Path=I3@3_ports_electrical_node_4",  // 11
    "1 ESCSDCDCI06 instance 1 heat flow rate at port 4 [W] Param_Id=89866 Data_Path=dh4@DC_DC_converter",  // 12
    "1 THTS1 instance 1 temperature at port 1 [degC] Param_Id=87144 Data_Path=t1@th_temperature_source",  // 13
    "1 EB3N03 instance 5 current at port 3 [A] Param_Id=87327 Data_Path=I3@3_ports_electrical_node_8",  // 14
    "1 EB3N03 instance 3 duplicate of potential at port 3 [V] Param_Id=89417 Data_Path=V1@3_ports_electrical_node_5",  // 15
    "1 EB3N03 instance 27 current at port 3 [A] Param_Id=85366 Data_Path=I3@3_ports_electrical_node_51",  // 16
    "1 EB3N03 instance 3 duplicate of potential at port 3 [V] Param_Id=89419 Data_Path=V2@3_ports_electrical_node_5",  // 17
    "1 EBCT10 instance 1 duplicate of potential at port 3 [V] Param_Id=88874 Data_Path=V1@component_7.current_transducer",  // 18
    "1 EB3N03 instance 3 current at port 3 [A] Param_Id=89421 Data_Path=I3@3_ports_electrical_node_5",  // 19
    "1 EB3N02 instance 6 current at port 2 [A] Param_Id=87530 Data_Path=I2@3_ports_electrical_node_29",  // 20
    "1 EB3N03 instance 4 duplicate of potential at port 3 [V] Param_Id=88822 Data_Path=V1@3_ports_electrical_node_6",  // 21
    "1 EB3N02 instance 17 current at port 2 [A] Param_Id=88401 Data_Path=I2@3_ports_electrical_node_41",  // 22
    "1 EB3N03 instance 4 duplicate of potential at port 3 [V] Param_Id=88824 Data_Path=V2@3_ports_electrical_node_6",  // 23
    "1 EB4N01 instance 1 duplicate of potential at port 1 [V] Param_Id=87142 Data_Path=V4@4_ports_electrical_node",  // 24
    "1 EB3N03 instance 4 current at port 3 [A] Param_Id=88826 Data_Path=I3@3_ports_electrical_node_6",  // 25
    "1 ESCSDCDCI06 instance 1 current at port 2 [A] Param_Id=89862 Data_Path=I2@DC_DC_converter",  // 26
    "1 EB3N02 instance 1 duplicate of potential at port 2 [V] Param_Id=89639 Data_Path=V1@3_ports_electrical_node_7",  // 27
    "1 EB3N02 instance 2 duplicate of potential at port 2 [V] Param_Id=88285 Data_Path=V3@3_ports_electrical_node_13",  // 28
    "1 EB3N02 instance 1 current at port 2 [A] Param_Id=89641 Data_Path=I2@3_ports_electrical_node_7",  // 29
    "1 EBZC01 instance 1 zero current [A] Param_Id=87322 Data_Path=I1@zero_current_source",  // 30
    "1 EB3N02 instance 1 duplicate of potential at port 2 [V] Param_Id=89643 Data_Path=V3@3_ports_electrical_node_7",  // 31
    "1 ESCSDCDCI06 instance 1 current at port 3 [A] Param_Id=89864 Data_Path=I3@DC_DC_converter",  // 32
    "1 EB3N03 instance 5 duplicate of potential at port 3 [V] Param_Id=87323 Data_Path=V1@3_ports_electrical_node_8",  // 33
    "1 EB3N03 instance 6 current at port 3 [A] Param_Id=87038 Data_Path=I3@3_ports_electrical_node_14",  // 34
    "1 EB3N03 instance 5 duplicate of potential at port 3 [V] Param_Id=87325 Data_Path=V2@3_ports_electrical_node_8",  // 35
    "1 ESCSDCDCI06 instance 2 heat flow rate at port 4 [W] Param_Id=88334 Data_Path=dh4@DC_DC_converter_1",  // 36
    "1 THTS1 instance 2 temperature at port 1 [degC] Param_Id=86225 Data_Path=t1@th_temperature_source_1",  // 37
    "1 ESCSDCDCI06 instance 2 current at port 2 [A] Param_Id=88330 Data_Path=I2@DC_DC_converter_1",  // 38
    "1 EB3N02 instance 2 duplicate of potential at port 2 [V] Param_Id=88281 Data_Path=V1@3_ports_electrical_node_13",  // 39
    "1 EB3N02 instance 3 duplicate of potential at port 2 [V] Param_Id=88389 Data_Path=V3@3_ports_electrical_node_19",  // 40
    "1 EB3N02 instance 2 current at port 2 [A] Param_Id=88283 Data_Path=I2@3_ports_electrical_node_13",  // 41
    "1 ESCSDCDCI06 instance 2 current at port 3 [A] Param_Id=88332 Data_Path=I3@DC_DC_converter_1",  // 42
    "1 EB3N03 instance 6 duplicate of potential at port 3 [V] Param_Id=87034 Data_Path=V1@3_ports_electrical_node_14",  // 43
    "1 EB3N03 instance 7 current at port 3 [A] Param_Id=86473 Data_Path=I3@3_ports_electrical_node_20",  // 44
    "1 EB3N03 instance 6 duplicate of potential at port 3 [V] Param_Id=87036 Data_Path=V2@3_ports_electrical_node_14",  // 45
    "1 ESCSDCDCI06 instance 3 heat flow rate at port 4 [W] Param_Id=88470 Data_Path=dh4@DC_DC_converter_2",  // 46
    "1 THTS1 instance 3 temperature at port 1 [degC] Param_Id=89720 Data_Path=t1@th_temperature_source_2",  // 47
    "1 ESCSDCDCI06 instance 3 current at port 2 [A] Param_Id=88466 Data_Path=I2@DC_DC_converter_2",  // 48
    "1 EB3N02 instance 3 duplicate of potential at port 2 [V] Param_Id=88385 Data_Path=V1@3_ports_electrical_node_19",  // 49
    "1 EB3N02 instance 4 duplicate of potential at port 2 [V] Param_Id=88127 Data_Path=V3@3_ports_electrical_node_25",  // 50
    "1 EB3N02 instance 3 current at port 2 [A] Param_Id=88387 Data_Path=I2@3_ports_electrical_node_19",  // 51
    "1 ESCSDCDCI06 instance 3 current at port 3 [A] Param_Id=88468 Data_Path=I3@DC_DC_converter_2",  // 52
    "1 EB3N03 instance 7 duplicate of potential at port 3 [V] Param_Id=86469 Data_Path=V1@3_ports_electrical_node_20",  // 53
    "1 EB3N03 instance 8 current at port 3 [A] Param_Id=89004 Data_Path=I3@3_ports_electrical_node_26",  // 54
    "1 EB3N03 instance 7 duplicate of potential at port 3 [V] Param_Id=86471 Data_Path=V2@3_ports_electrical_node_20",  // 55
    "1 ESCSDCDCI06 instance 4 heat flow rate at port 4 [W] Param_Id=89828 Data_Path=dh4@DC_DC_converter_3",  // 56
    "1 THTS1 instance 4 temperature at port 1 [degC] Param_Id=88075 Data_Path=t1@th_temperature_source_3",  // 57
    "1 ESCSDCDCI06 instance 4 current at port 2 [A] Param_Id=89824 Data_Path=I2@DC_DC_converter_3",  // 58
    "1 EB3N02 instance 4 duplicate of potential at port 2 [V] Param_Id=88123 Data_Path=V1@3_ports_electrical_node_25",  // 59
    "1 EB3N02 instance 5 duplicate of potential at port 2 [V] Param_Id=86339 Data_Path=V3@3_ports_electrical_node_27",  // 60
    "1 EB3N02 instance 4 current at port 2 [A] Param_Id=88125 Data_Path=I2@3_ports_electrical_node_25",  // 61
    "1 ESCSDCDCI06 instance 4 current at port 3 [A] Param_Id=89826 Data_Path=I3@DC_DC_converter_3",  // 62
    "1 EB3N03 instance 8 duplicate of potential at port 3 [V] Param_Id=89000 Data_Path=V1@3_ports_electrical_node_26",  // 63
    "1 EB3N03 instance 9 current at port 3 [A] Param_Id=87130 Data_Path=I3@3_ports_electrical_node_28",  // 64
    "1 EB3N03 instance 8 duplicate of potential at port 3 [V] Param_Id=89002 Data_Path=V2@3_ports_electrical_node_26",  // 65
    "1 ESCSDCDCI06 instance 6 heat flow rate at port 4 [W] Param_Id=87954 Data_Path=dh4@DC_DC_converter_4",  // 66
    "1 THTS1 instance 5 temperature at port 1 [degC] Param_Id=86251 Data_Path=t1@th_temperature_source_4",  // 67
    "1 ESCSDCDCI06 instance 6 current at port 2 [A] Param_Id=87950 Data_Path=I2@DC_DC_converter_4",  // 68
    "1 EB3N02 instance 5 duplicate of potential at port 2 [V] Param_Id=86335 Data_Path=V1@3_ports_electrical_node_27",  // 69
    "1 EB3N02 instance 7 duplicate of potential at port 2 [V] Param_Id=86645 Data_Path=V3@3_ports_electrical_node_39",  // 70
    "1 EB3N02 instance 5 current at port 2 [A] Param_Id=86337 Data_Path=I2@3_ports_electrical_node_27",  // 71
    "1 ESCSDCDCI06 instance 6 current at port 3 [A] Param_Id=87952 Data_Path=I3@DC_DC_converter_4",  // 72
    "1 EB3N03 instance 9 duplicate of potential at port 3 [V] Param_Id=87126 Data_Path=V1@3_ports_electrical_node_28",  // 73
    "1 EB3N03 instance 19 current at port 3 [A] Param_Id=87118 Data_Path=I3@3_ports_electrical_node_40",  // 74
    "1 EB3N03 instance 9 duplicate of potential at port 3 [V] Param_Id=87128 Data_Path=V2@3_ports_electrical_node_28",  // 75
    "1 ESCSDCDCI06 instance 8 heat flow rate at port 4 [W] Param_Id=88007 Data_Path=dh4@DC_DC_converter_7",  // 76
    "1 THTS1 instance 6 temperature at port 1 [degC] Param_Id=88237 Data_Path=t1@th_temperature_source_5",  // 77
    "1 ESCSDCDCI06 instance 8 current at port 2 [A] Param_Id=88003 Data_Path=I2@DC_DC_converter_7",  // 78
    "1 EB3N02 instance 6 duplicate of potential at port 2 [V] Param_Id=87528 Data_Path=V1@3_ports_electrical_node_29",  // 79
    "1 EB3N02 instance 8 current at port 2 [A] Param_Id=88119 Data_Path=I2@3_ports_electrical_node_45",  // 80
    "1 EB3N02 instance 6 duplicate of potential at port 2 [V] Param_Id=87532 Data_Path=V3@3_ports_electrical_node_29",  // 81
    "1 ESCSDCDCI06 instance 8 current at port 3 [A] Param_Id=88005 Data_Path=I3@DC_DC_converter_7",  // 82
    "1 EB3N03 instance 10 duplicate of potential at port 3 [V] Param_Id=84721 Data_Path=V1@3_ports_electrical_node_30",  // 83
    "1 EBZC01 instance 2 zero current [A] Param_Id=88992 Data_Path=I1@zero_current_source_2",  // 84
    "1 EB3N03 instance 10 duplicate of potential at port 3 [V] Param_Id=84723 Data_Path=V2@3_ports_electrical_node_30",  // 85
    "1 EB3N03 instance 20 duplicate of potential at port 3 [V] Param_Id=86637 Data_Path=V2@3_ports_electrical_node_46",  // 86
    "1 EB3N03 instance 10 current at port 3 [A] Param_Id=84725 Data_Path=I3@3_ports_electrical_node_30",  // 87
    "1 SIGTRANS0 instance 1 transmitter output Param_Id=87361 Data_Path=transout@dynamic_transmitter_001",  // 88
    "1 QUAN0 instance 1 measured current Param_Id=88867 Data_Path=output@component_7.quantizer",  // 89
    "1 ESCSDCDCI06 instance 2 current at port 5 [A] Param_Id=88336 Data_Path=I5@DC_DC_converter_1",  // 90
    "1 EB3N03 instance 11 duplicate of potential at port 3 [V] Param_Id=87403 Data_Path=V1@3_ports_electrical_node_9",  // 91
    "1 EB3N02 instance 10 current at port 2 [A] Param_Id=89031 Data_Path=I2@3_ports_electrical_node_23",  // 92
    "1 EB3N03 instance 11 duplicate of potential at port 3 [V] Param_Id=87405 Data_Path=V2@3_ports_electrical_node_9",  // 93
    "1 ESSBATCA01 instance 2 potential at port 2 [V] Param_Id=85645 Data_Path=V2@BatCellGene_1",  // 94
    "1 EB3N03 instance 11 current at port 3 [A] Param_Id=87407 Data_Path=I3@3_ports_electrical_node_9",  // 95
    "1 ESCSDCDCI06 instance 2 current at port 6 [A] Param_Id=88338 Data_Path=I6@DC_DC_converter_1",  // 96
    "1 EB3N03 instance 12 duplicate of potential at port 3 [V] Param_Id=86745 Data_Path=V1@3_ports_electrical_node_12",  // 97
    "1 ESSBATCA01 instance 2 current at port 1 [A] Param_Id=85643 Data_Path=I1@BatCellGene_1",  // 98
    "1 EB3N03 instance 12 duplicate of potential at port 3 [V] Param_Id=86747 Data_Path=V2@3_ports_electrical_node_12",  // 99
    "1 EB3N02 instance 11 duplicate of potential at port 2 [V] Param_Id=88747 Data_Path=V3@3_ports_electrical_node_32",  // 100
    "1 EB3N03 instance 12 current at port 3 [A] Param_Id=86749 Data_Path=I3@3_ports_electrical_node_12",  // 101
    "1 ESCSDCDCI06 instance 3 current at port 5 [A] Param_Id=88472 Data_Path=I5@DC_DC_converter_2",  // 102
    "1 EB3N03 instance 13 duplicate of potential at port 3 [V] Param_Id=88993 Data_Path=V1@3_ports_electrical_node_15",  // 103
    "1 EB3N02 instance 11 current at port 2 [A] Param_Id=88745 Data_Path=I2@3_ports_electrical_node_32",  // 104
    "1 EB3N03 instance 13 duplicate of potential at port 3 [V] Param_Id=88995 Data_Path=V2@3_ports_electrical_node_15",  // 105
    "1 ESSBATCA01 instance 3 potential at port 2 [V] Param_Id=88710 Data_Path=V2@BatCellGene_2",  // 106
    "1 EB3N03 instance 13 current at port 3 [A] Param_Id=88997 Data_Path=I3@3_ports_electrical_node_15",  // 107
    "1 ESCSDCDCI06 instance 3 current at port 6 [A] Param_Id=88474 Data_Path=I6@DC_DC_converter_2",  // 108
    "1 EB3N03 instance 14 duplicate of potential at port 3 [V] Param_Id=86663 Data_Path=V1@3_ports_electrical_node_18",  // 109
    "1 ESSBATCA01 instance 3 current at port 1 [A] Param_Id=88708 Data_Path=I1@BatCellGene_2",  // 110
    "1 EB3N03 instance 14 duplicate of potential at port 3 [V] Param_Id=86665 Data_Path=V2@3_ports_electrical_node_18",  // 111
    "1 EB3N02 instance 12 duplicate of potential at port 2 [V] Param_Id=88067 Data_Path=V3@3_ports_electrical_node_33",  // 112
    "1 EB3N03 instance 14 current at port 3 [A] Param_Id=86667 Data_Path=I3@3_ports_electrical_node_18",  // 113
    "1 ESCSDCDCI06 instance 4 current at port 5 [A] Param_Id=89830 Data_Path=I5@DC_DC_converter_3",  // 114
    "1 EB3N03 instance 15 duplicate of potential at port 3 [V] Param_Id=88017 Data_Path=V1@3_ports_electrical_node_21",  // 115
    "1 EB3N02 instance 12 current at port 2 [A] Param_Id=88065 Data_Path=I2@3_ports_electrical_node_33",  // 116
    "1 EB3N03 instance 15 duplicate of potential at port 3 [V] Param_Id=88019 Data_Path=V2@3_ports_electrical_node_21",  // 117
    "1 ESSBATCA01 instance 4 potential at port 2 [V] Param_Id=86023 Data_Path=V2@BatCellGene_3",  // 118
    "1 EB3N03 instance 15 current at port 3 [A] Param_Id=88021 Data_Path=I3@3_ports_electrical_node_21",  // 119
    "1 ESCSDCDCI06 instance 4 current at port 6 [A] Param_Id=89832 Data_Path=I6@DC_DC_converter_3",  // 120
    "1 EB3N03 instance 16 duplicate of potential at port 3 [V] Param_Id=86138 Data_Path=V1@3_ports_electrical_node_24",  // 121
    "1 ESSBATCA01 instance 4 current at port 1 [A] Param_Id=86021 Data_Path=I1@BatCellGene_3",  // 122
    "1 EB3N03 instance 16 duplicate of potential at port 3 [V] Param_Id=86140 Data_Path=V2@3_ports_electrical_node_24",  // 123
    "1 EB3N02 instance 13 duplicate of potential at port 2 [V] Param_Id=88309 Data_Path=V3@3_ports_electrical_node_34",  // 124
    "1 EB3N03 instance 16 current at port 3 [A] Param_Id=86142 Data_Path=I3@3_ports_electrical_node_24",  // 125
    "1 ESCSDCDCI06 instance 6 current at port 5 [A] Param_Id=87956 Data_Path=I5@DC_DC_converter_4",  // 126
    "1 EB3N03 instance 17 duplicate of potential at port 3 [V] Param_Id=87040 Data_Path=V1@3_ports_electrical_node_31",  // 127
    "1 EB3N02 instance 13 current at port 2 [A] Param_Id=88307 Data_Path=I2@3_ports_electrical_node_34",  // 128
    "1 EB3N03 instance 17 duplicate of potential at port 3 [V] Param_Id=87042 Data_Path=V2@3_ports_electrical_node_31",  // 129
    "1 ESSBATCA01 instance 5 potential at port 2 [V] Param_Id=89330 Data_Path=V2@BatCellGene_4",  // 130
    "1 EB3N03 instance 17 current at port 3 [A] Param_Id=87044 Data_Path=I3@3_ports_electrical_node_31",  // 131
    "1 ESCSDCDCI06 instance 8 current at port 6 [A] Param_Id=88011 Data_Path=I6@DC_DC_converter_7",  // 132
    "1 EB3N03 instance 18 duplicate of potential at port 3 [V] Param_Id=88765 Data_Path=V1@3_ports_electrical_node_38",  // 133
    "1 ESSBATCA01 instance 8 current at port 1 [A] Param_Id=85268 Data_Path=I1@BatCellGene_7",  // 134
    "1 EB3N03 instance 18 duplicate of potential at port 3 [V] Param_Id=88767 Data_Path=V2@3_ports_electrical_node_38",  // 135
    "1 EB3N02 instance 17 duplicate of potential at port 2 [V] Param_Id=88403 Data_Path=V3@3_ports_electrical_node_41",  // 136
    "1 EB3N03 instance 18 current at port 3 [A] Param_Id=88769 Data_Path=I3@3_ports_electrical_node_38",  // 137
    "1 ESCSDCDCI06 instance 5 heat flow rate at port 4 [W] Param_Id=86527 Data_Path=dh4@DC_DC_converter_5",  // 138
    "1 THTS1 instance 7 temperature at port 1 [degC] Param_Id=89442 Data_Path=t1@th_temperature_source_6",  // 139
    "1 ESCSDCDCI06 instance 5 current at port 2 [A] Param_Id=86523 Data_Path=I2@DC_DC_converter_5",  // 140
    "1 EB3N02 instance 7 duplicate of potential at port 2 [V] Param_Id=86641 Data_Path=V1@3_ports_electrical_node_39",  // 141
    "1 EB3N02 instance 8 duplicate of potential at port 2 [V] Param_Id=88121 Data_Path=V3@3_ports_electrical_node_45",  // 142
    "1 EB3N02 instance 7 current at port 2 [A] Param_Id=86643 Data_Path=I2@3_ports_electrical_node_39",  // 143
    "1 ESCSDCDCI06 instance 5 current at port 3 [A] Param_Id=86525 Data_Path=I3@DC_DC_converter_5",  // 144
    "1 EB3N03 instance 19 duplicate of potential at port 3 [V] Param_Id=87114 Data_Path=V1@3_ports_electrical_node_40",  // 145
    "1 EB3N03 instance 20 current at port 3 [A] Param_Id=86639 Data_Path=I3@3_ports_electrical_node_46",  // 146
    "1 EB3N03 instance 19 duplicate of potential at port 3 [V] Param_Id=87116 Data_Path=V2@3_ports_electrical_node_40",  // 147
    "1 ESCSDCDCI06 instance 7 heat flow rate at port 4 [W] Param_Id=88193 Data_Path=dh4@DC_DC_converter_6",  // 148
    "1 THTS1 instance 8 temperature at port 1 [degC] Param_Id=88203 Data_Path=t1@th_temperature_source_7",  // 149
    "1 ESCSDCDCI06 instance 7 current at port 2 [A] Param_Id=88189 Data_Path=I2@DC_DC_converter_6",  // 150
    "1 EB3N02 instance 8 duplicate of potential at port 2 [V] Param_Id=88117 Data_Path=V1@3_ports_electrical_node_45",  // 151
    "1 ESCSDCDCI06 instance 7 current at port 3 [A] Param_Id=88191 Data_Path=I3@DC_DC_converter_6",  // 152
    "1 EB3N03 instance 20 duplicate of potential at port 3 [V] Param_Id=86635 Data_Path=V1@3_ports_electrical_node_46",  // 153
    "1 ESCSDCDCI06 instance 6 current at port 6 [A] Param_Id=87958 Data_Path=I6@DC_DC_converter_4",  // 154
    "1 EB3N03 instance 21 duplicate of potential at port 3 [V] Param_Id=88069 Data_Path=V1@3_ports_electrical_node_2",  // 155
    "1 ESSBATCA01 instance 5 current at port 1 [A] Param_Id=89328 Data_Path=I1@BatCellGene_4",  // 156
    "1 EB3N03 instance 21 duplicate of potential at port 3 [V] Param_Id=88071 Data_Path=V2@3_ports_electrical_node_2",  // 157
    "1 EB3N02 instance 14 duplicate of potential at port 2 [V] Param_Id=86223 Data_Path=V3@3_ports_electrical_node_35",  // 158
    "1 EB3N03 instance 21 current at port 3 [A] Param_Id=88073 Data_Path=I3@3_ports_electrical_node_2",  // 159
    "1 ESCSDCDCI06 instance 5 current at port 6 [A] Param_Id=86531 Data_Path=I6@DC_DC_converter_5",  // 160
    "1 EB3N03 instance 22 duplicate of potential at port 3 [V] Param_Id=85409 Data_Path=V1@3_ports_electrical_node_11",  // 161
    "1 ESSBATCA01 instance 6 current at port 1 [A] Param_Id=84985 Data_Path=I1@BatCellGene_5",  // 162
    "1 EB3N03 instance 22 duplicate of potential at port 3 [V] Param_Id=85411 Data_Path=V2@3_ports_electrical_node_11",  // 163
    "1 EB3N02 instance 15 duplicate of potential at port 2 [V] Param_Id=85711 Data_Path=V3@3_ports_electrical_node_36",  // 164
    "1 EB3N03 instance 22 current at port 3 [A] Param_Id=85413 Data_Path=I3@3_ports_electrical_node_11",  // 165
    "1 ESCSDCDCI06 instance 7 current at port 6 [A] Param_Id=88197 Data_Path=I6@DC_DC_converter_6",  // 166
    "1 EB3N03 instance 23 duplicate of potential at port 3 [V] Param_Id=87054 Data_Path=V1@3_ports_electrical_node_17",  // 167
    "1 ESSBATCA01 instance 7 current at port 1 [A] Param_Id=87874 Data_Path=I1@BatCellGene_6",  // 168
    "1 EB3N03 instance 23 duplicate of potential at port 3 [V] Param_Id=87056 Data_Path=V2@3_ports_electrical_node_17",  // 169
    "1 EB3N02 instance 16 duplicate of potential at port 2 [V] Param_Id=84759 Data_Path=V3@3_ports_electrical_node_37",  // 170
    "1 EB3N03 instance 23 current at port 3 [A] Param_Id=87058 Data_Path=I3@3_ports_electrical_node_17",  // 171
    "1 ESCSDCDCI06 instance 8 current at port 5 [A] Param_Id=88009 Data_Path=I5@DC_DC_converter_7",  // 172
    "1 EB3N03 instance 24 duplicate of potential at port 3 [V] Param_Id=87968 Data_Path=V1@3_ports_electrical_node_16",  // 173
    "1 EB3N02 instance 16 current at port 2 [A] Param_Id=84757 Data_Path=I2@3_ports_electrical_node_37",  // 174
    "1 EB3N03 instance 24 duplicate of potential at port 3 [V] Param_Id=87970 Data_Path=V2@3_ports_electrical_node_16",  // 175
    "1 ESSBATCA01 instance 8 potential at port 2 [V] Param_Id=85270 Data_Path=V2@BatCellGene_7",  // 176
    "1 EB3N03 instance 24 current at port 3 [A] Param_Id=87972 Data_Path=I3@3_ports_electrical_node_16",  // 177
    "1 ESCSDCDCI06 instance 7 current at port 5 [A] Param_Id=88195 Data_Path=I5@DC_DC_converter_6",  // 178
    "1 EB3N03 instance 25 duplicate of potential at port 3 [V] Param_Id=89371 Data_Path=V1@3_ports_electrical_node_10",  // 179
    "1 EB3N02 instance 15 current at port 2 [A] Param_Id=85709 Data_Path=I2@3_ports_electrical_node_36",  // 180
    "1 EB3N03 instance 25 duplicate of potential at port 3 [V] Param_Id=89373 Data_Path=V2@3_ports_electrical_node_10",  // 181
    "1 ESSBATCA01 instance 7 potential at port 2 [V] Param_Id=87876 Data_Path=V2@BatCellGene_6",  // 182
    "1 EB3N03 instance 25 current at port 3 [A] Param_Id=89375 Data_Path=I3@3_ports_electrical_node_10",  // 183
    "1 ESCSDCDCI06 instance 5 current at port 5 [A] Param_Id=86529 Data_Path=I5@DC_DC_converter_5",  // 184
    "1 EB3N03 instance 26 duplicate of potential at port 3 [V] Param_Id=87120 Data_Path=V1@3_ports_electrical_node_1",  // 185
    "1 EB3N02 instance 14 current at port 2 [A] Param_Id=86221 Data_Path=I2@3_ports_electrical_node_35",  // 186
    "1 EB3N03 instance 26 duplicate of potential at port 3 [V] Param_Id=87122 Data_Path=V2@3_ports_electrical_node_1",  // 187
    "1 ESSBATCA01 instance 6 potential at port 2 [V] Param_Id=84987 Data_Path=V2@BatCellGene_5",  // 188
    "1 EB3N03 instance 26 current at port 3 [A] Param_Id=87124 Data_Path=I3@3_ports_electrical_node_1",  // 189
    "1 EBVT01 instance 1 current at port 3 [A] Param_Id=86275 Data_Path=I3@component_1_1.voltmeter",  // 190
    "1 EB3N02 instance 9 duplicate of potential at port 2 [V] Param_Id=87572 Data_Path=V1@3_ports_electrical_node_22",  // 191
    "1 EBCT10 instance 1 duplicate of current at port 1 [A] Param_Id=88877 Data_Path=I3@component_7.current_transducer",  // 192
    "1 EB3N02 instance 9 duplicate of potential at port 2 [V] Param_Id=87576 Data_Path=V3@3_ports_electrical_node_22",  // 193
    "1 EB3N01 instance 1 current at port 1 [A] Param_Id=89880 Data_Path=I1@3_ports_electrical_node_42",  // 194
    "1 EB3N02 instance 10 duplicate of potential at port 2 [V] Param_Id=89029 Data_Path=V1@3_ports_electrical_node_23",  // 195
    "1 EB3N01 instance 2 current at port 1 [A] Param_Id=86479 Data_Path=I1@3_ports_electrical_node_43",  // 196
    "1 EB3N02 instance 11 duplicate of potential at port 2 [V] Param_Id=88743 Data_Path=V1@3_ports_electrical_node_32",  // 197
    "1 EB3N01 instance 3 current at port 1 [A] Param_Id=87546 Data_Path=I1@3_ports_electrical_node_44",  // 198
    "1 EB3N02 instance 12 duplicate of potential at port 2 [V] Param_Id=88063 Data_Path=V1@3_ports_electrical_node_33",  // 199
    "1 EB3N01 instance 4 current at port 1 [A] Param_Id=85020 Data_Path=I1@3_ports_electrical_node_47",  // 200
    "1 EB3N02 instance 13 duplicate of potential at port 2 [V] Param_Id=88305 Data_Path=V1@3_ports_electrical_node_34",  // 201
    "1 EB3N01 instance 5 current at port 1 [A] Param_Id=85349 Data_Path=I1@3_ports_electrical_node_48",  // 202
    "1 EB3N02 instance 14 duplicate of potential at port 2 [V] Param_Id=86219 Data_Path=V1@3_ports_electrical_node_35",  // 203
    "1 EB3N01 instance 6 current at port 1 [A] Param_Id=85403 Data_Path=I1@3_ports_electrical_node_49",  // 204
    "1 EB3N02 instance 15 duplicate of potential at port 2 [V] Param_Id=85707 Data_Path=V1@3_ports_electrical_node_36",  // 205
    "1 EB3N01 instance 7 current at port 1 [A] Param_Id=89559 Data_Path=I1@3_ports_electrical_node_50",  // 206
    "1 EB3N02 instance 16 duplicate of potential at port 2 [V] Param_Id=84755 Data_Path=V1@3_ports_electrical_node_37",  // 207
    "1 EBVT01 instance 8 current at port 1 [A] Param_Id=87198 Data_Path=I1@component_12.voltmeter",  // 208
    "1 EB3N02 instance 17 duplicate of potential at port 2 [V] Param_Id=88399 Data_Path=V1@3_ports_electrical_node_41",  // 209
    "1 SIGRECEI0 instance 1 receiver output Param_Id=85032 Data_Path=output@dynamic_receiver_002",  // 210
    "1 SIGTRANS0 instance 2 transmitter output Param_Id=87355 Data_Path=transout@dynamic_transmitter_002",  // 211
    "1 SIGRECEI0 instance 2 receiver output Param_Id=88920 Data_Path=output@dynamic_receiver_003",  // 212
    "1 SIGTRANS0 instance 3 transmitter output Param_Id=86333 Data_Path=transout@dynamic_transmitter_003",  // 213
    "1 SIGRECEI0 instance 3 receiver output Param_Id=87312 Data_Path=output@dynamic_receiver_004",  // 214
    "1 SIGTRANS0 instance 4 transmitter output Param_Id=88367 Data_Path=transout@dynamic_transmitter_004",  // 215
    "1 SIGRECEI0 instance 4 receiver output Param_Id=85323 Data_Path=output@dynamic_receiver_005",  // 216
    "1 SIGTRANS0 instance 5 transmitter output Param_Id=85715 Data_Path=transout@dynamic_transmitter_005",  // 217
    "1 SIGRECEI0 instance 5 receiver output Param_Id=87976 Data_Path=output@dynamic_receiver_006",  // 218
    "1 SIGTRANS0 instance 6 transmitter output Param_Id=84713 Data_Path=transout@dynamic_transmitter_006",  // 219
    "1 SIGRECEI0 instance 6 receiver output Param_Id=85757 Data_Path=output@dynamic_receiver_007",  // 220
    "1 SIGTRANS0 instance 7 transmitter output Param_Id=87540 Data_Path=transout@dynamic_transmitter_007",  // 221
    "1 SIGRECEI0 instance 7 receiver output Param_Id=86756 Data_Path=output@dynamic_receiver_008",  // 222
    "1 SIGTRANS0 instance 8 transmitter output Param_Id=88061 Data_Path=transout@dynamic_transmitter_009",  // 223
    "1 SIGRECEI0 instance 8 receiver output Param_Id=86626 Data_Path=output@dynamic_receiver_010",  // 224
    "1 SIGTRANS0 instance 9 transmitter output Param_Id=85042 Data_Path=transout@dynamic_transmitter_010",  // 225
    "1 EBVT01 instance 2 current at port 3 [A] Param_Id=87472 Data_Path=I3@component_13.voltmeter",  // 226
    "1 EB3N01 instance 1 duplicate of potential at port 1 [V] Param_Id=89882 Data_Path=V2@3_ports_electrical_node_42",  // 227
    "1 EBVT01 instance 1 current at port 1 [A] Param_Id=86272 Data_Path=I1@component_1_1.voltmeter",  // 228
    "1 EB3N01 instance 1 duplicate of potential at port 1 [V] Param_Id=89884 Data_Path=V3@3_ports_electrical_node_42",  // 229
    "1 EBVT01 instance 3 current at port 3 [A] Param_Id=89668 Data_Path=I3@component_6.voltmeter",  // 230
    "1 EB3N01 instance 2 duplicate of potential at port 1 [V] Param_Id=86481 Data_Path=V2@3_ports_electrical_node_43",  // 231
    "1 EBVT01 instance 2 current at port 1 [A] Param_Id=87469 Data_Path=I1@component_13.voltmeter",  // 232
    "1 EB3N01 instance 2 duplicate of potential at port 1 [V] Param_Id=86483 Data_Path=V3@3_ports_electrical_node_43",  // 233
    "1 EBVT01 instance 4 current at port 3 [A] Param_Id=86364 Data_Path=I3@component_8.voltmeter",  // 234
    "1 EB3N01 instance 3 duplicate of potential at port 1 [V] Param_Id=87548 Data_Path=V2@3_ports_electrical_node_44",  // 235
    "1 EBVT01 instance 3 current at port 1 [A] Param_Id=89665 Data_Path=I1@component_6.voltmeter",  // 236
    "1 EB3N01 instance 3 duplicate of potential at port 1 [V] Param_Id=87550 Data_Path=V3@3_ports_electrical_node_44",  // 237
    "1 EBVT01 instance 5 current at port 3 [A] Param_Id=89470 Data_Path=I3@component_9.voltmeter",  // 238
    "1 EB3N01 instance 4 duplicate of potential at port 1 [V] Param_Id=85022 Data_Path=V2@3_ports_electrical_node_47",  // 239
    "1 EBVT01 instance 4 current at port 1 [A] Param_Id=86361 Data_Path=I1@component_8.voltmeter",  // 240
    "1 EB3N01 instance 4 duplicate of potential at port 1 [V] Param_Id=85024 Data_Path=V3@3_ports_electrical_node_47",  // 241
    "1 EBVT01 instance 6 current at port 3 [A] Param_Id=86167 Data_Path=I3@component_10.voltmeter",  // 242
    "1 EB3N01 instance 5 duplicate of potential at port 1 [V] Param_Id=85351 Data_Path=V2@3_ports_electrical_node_48",  // 243
    "1 EBVT01 instance 5 current at port 1 [A] Param_Id=89467 Data_Path=I1@component_9.voltmeter",  // 244
    "1 EB3N01 instance 5 duplicate of potential at port 1 [V] Param_Id=85353 Data_Path=V3@3_ports_electrical_node_48",  // 245
    "1 EBVT01 instance 7 current at port 3 [A] Param_Id=89748 Data_Path=I3@component_11.voltmeter",  // 246
    "1 EB3N01 instance 6 duplicate of potential at port 1 [V] Param_Id=85405 Data_Path=V2@3_ports_electrical_node_49",  // 247
    "1 EBVT01 instance 6 current at port 1 [A] Param_Id=86164 Data_Path=I1@component_10.voltmeter",  // 248
    "1 EB3N01 instance 6 duplicate of potential at port 1 [V] Param_Id=85407 Data_Path=V3@3_ports_electrical_node_49",  // 249
    "1 EBVT01 instance 8 current at port 3 [A] Param_Id=87201 Data_Path=I3@component_12.voltmeter",  // 250
    "1 EB3N01 instance 7 duplicate of potential at port 1 [V] Param_Id=89561 Data_Path=V2@3_ports_electrical_node_50",  // 251
    "1 EBVT01 instance 7 current at port 1 [A] Param_Id=89745 Data_Path=I1@component_11.voltmeter",  // 252
    "1 EB3N01 instance 7 duplicate of potential at port 1 [V] Param_Id=89563 Data_Path=V3@3_ports_electrical_node_50",  // 253
    "1 expseu instance 1 command_cell1 Param_Id=89946 Data_Path=command_cell1@expseu__1",  // 254
    "1 expseu instance 1 command_cell2 Param_Id=89947 Data_Path=command_cell2@expseu__1",  // 255
    "1 expseu instance 1 command_cell3 Param_Id=89948 Data_Path=command_cell3@expseu__1",  // 256
    "1 expseu instance 1 command_cell4 Param_Id=89949 Data_Path=command_cell4@expseu__1",  // 257
    "1 expseu instance 1 command_cell5 Param_Id=89950 Data_Path=command_cell5@expseu__1",  // 258
    "1 expseu instance 1 command_cell6 Param_Id=89951 Data_Path=command_cell6@expseu__1",  // 259
    "1 expseu instance 1 command_cell7 Param_Id=89952 Data_Path=command_cell7@expseu__1",  // 260
    "1 expseu instance 1 command_cell8 Param_Id=89953 Data_Path=command_cell8@expseu__1",  // 261
    "1 THSD00 instance 1 total mass [kg] Param_Id=85752 Data_Path=mtot@th_solid_data_1",  // 262
    "1 THSD00 instance 1 total stored energy [J] Param_Id=85753 Data_Path=se@th_solid_data_1",  // 263
    "1 THSD00 instance 2 total mass [kg] Param_Id=86692 Data_Path=mtot@th_solid_data_2",  // 264
    "1 THSD00 instance 2 total stored energy [J] Param_Id=86693 Data_Path=se@th_solid_data_2",  // 265
    "1 THCD00 instance 1 heat flow rate at port 1 [W] Param_Id=87929 Data_Path=dh1@th_conduction",  // 266
    "1 THC000 instance 1 temperature [degC] Param_Id=87265 Data_Path=t1@th_c_16",  // 267
    "1 ESSBATCA01 instance 1 heat flow rate at port 3 [W] Param_Id=87000 Data_Path=dh@BatCellGene",  // 268
    "1 THC000 instance 1 duplicate of temperature [degC] Param_Id=87267 Data_Path=t2@th_c_16",  // 269
    "1 THHF0 instance 6 heat flow rate at port 1 [W] Param_Id=88253 Data_Path=dh1@th_plug_18",  // 270
    "1 THC000 instance 1 duplicate of temperature [degC] Param_Id=87269 Data_Path=t3@th_c_16",  // 271
    "1 THHF0 instance 13 heat flow rate at port 1 [W] Param_Id=87109 Data_Path=dh1@th_plug_17",  // 272
    "1 THC000 instance 1 duplicate of temperature [degC] Param_Id=87271 Data_Path=t4@th_c_16",  // 273
    "1 THC000 instance 1 stored energy [J] Param_Id=87259 Data_Path=se@th_c_16",  // 274
    "0 HIDDEN Param_Id=87261",  // 275
    "1 THC000 instance 1 mass [kg] Param_Id=87263 Data_Path=calcmass@th_c_16",  // 276
    "1 THC000 instance 1 solid mass fraction Param_Id=87264 Data_Path=x@th_c_16",  // 277
    "1 THC000 instance 2 duplicate of temperature [degC] Param_Id=88276 Data_Path=t3@th_c_17",  // 278
    "1 THCD00 instance 1 sign reversed duplicate of heat flow rate at port 1 [W] Param_Id=87931 Data_Path=dh2@th_conduction",  // 279
    "1 THCD00 instance 1 thermal conductivity [W/m/degC] Param_Id=87926 Data_Path=lambda@th_conduction",  // 280
    "1 THCD00 instance 1 thermal conductivity of the material at port 1 [W/m/degC] Param_Id=87927 Data_Path=lambda1@th_conduction",  // 281
    "1 THCD00 instance 1 thermal conductivity of the material at port 2 [W/m/degC] Param_Id=87928 Data_Path=lambda2@th_conduction",  // 282
    "1 THCD00 instance 2 sign reversed duplicate of heat flow rate at port 1 [W] Param_Id=86078 Data_Path=dh2@th_conduction_8",  // 283
    "1 THC000 instance 2 temperature [degC] Param_Id=88272 Data_Path=t1@th_c_17",  // 284
    "1 THHF0 instance 1 heat flow rate at port 1 [W] Param_Id=86537 Data_Path=dh1@th_plug_1",  // 285
    "1 THC000 instance 2 duplicate of temperature [degC] Param_Id=88274 Data_Path=t2@th_c_17",  // 286
    "1 THGCV2 instance 1 heat flow rate at port 1 [W] Param_Id=87614 Data_Path=dh1@th_convection2p",  // 287
    "1 THC000 instance 2 duplicate of temperature [degC] Param_Id=88278 Data_Path=t4@th_c_17",  // 288
    "1 THC000 instance 2 stored energy [J] Param_Id=88266 Data_Path=se@th_c_17",  // 289
    "0 HIDDEN Param_Id=88268",  // 290
    "1 THC000 instance 2 mass [kg] Param_Id=88270 Data_Path=calcmass@th_c_17",  // 291
    "1 THC000 instance 2 solid mass fraction Param_Id=88271 Data_Path=x@th_c_17",  // 292
    "1 THC000 instance 3 duplicate of temperature [degC] Param_Id=87173 Data_Path=t3@th_c",  // 293
    "1 THCD00 instance 2 heat flow rate at port 1 [W] Param_Id=86076 Data_Path=dh1@th_conduction_8",  // 294
    "1 THCD00 instance 2 thermal conductivity [W/m/degC] Param_Id=86073 Data_Path=lambda@th_conduction_8",  // 295
    "1 THCD00 instance 2 thermal conductivity of the material at port 1 [W/m/degC] Param_Id=86074 Data_Path=lambda1@th_conduction_8",  // 296
    "1 THCD00 instance 2 thermal conductivity of the material at port 2 [W/m/degC] Param_Id=86075 Data_Path=lambda2@th_conduction_8",  // 297
    "1 THCD00 instance 3 heat flow rate at port 1 [W] Param_Id=88814 Data_Path=dh1@th_conduction_1",  // 298
    "1 THC000 instance 3 temperature [degC] Param_Id=87169 Data_Path=t1@th_c",  // 299
    "1 ESSBATCA01 instance 2 heat flow rate at port 3 [W] Param_Id=85647 Data_Path=dh@BatCellGene_1",  // 300
    "1 THC000 instance 3 duplicate of temperature [degC] Param_Id=87171 Data_Path=t2@th_c",  // 301
    "1 THHF0 instance 12 heat flow rate at port 1 [W] Param_Id=88102 Data_Path=dh1@th_plug_16",  // 302
    "1 THC000 instance 3 duplicate of temperature [degC] Param_Id=87175 Data_Path=t4@th_c",  // 303
    "1 THC000 instance 3 stored energy [J] Param_Id=87163 Data_Path=se@th_c",  // 304
    "0 HIDDEN Param_Id=87165",  // 305
    "1 THC000 instance 3 mass [kg] Param_Id=87167 Data_Path=calcmass@th_c",  // 306
    "1 THC000 instance 3 solid mass fraction Param_Id=87168 Data_Path=x@th_c",  // 307
    "1 THC000 instance 4 duplicate of temperature [degC] Param_Id=88232 Data_Path=t3@th_c_2",  // 308
    "1 THCD00 instance 3 sign reversed duplicate of heat flow rate at port 1 [W] Param_Id=88816 Data_Path=dh2@th_conduction_1",  // 309
    "1 THCD00 instance 3 thermal conductivity [W/m/degC] Param_Id=88811 Data_Path=lambda@th_conduction_1",  // 310
    "1 THCD00 instance 3 thermal conductivity of the material at port 1 [W/m/degC] Param_Id=88812 Data_Path=lambda1@th_conduction_1",  // 311
    "1 THCD00 instance 3 thermal conductivity of the material at port 2 [W/m/degC] Param_Id=88813 Data_Path=lambda2@th_conduction_1",  // 312
    "1 THCD00 instance 4 heat flow rate at port 1 [W] Param_Id=89057 Data_Path=dh1@th_conduction_3",  // 313
    "1 THC000 instance 4 temperature [degC] Param_Id=88228 Data_Path=t1@th_c_2",  // 314
    "1 ESSBATCA01 instance 3 heat flow rate at port 3 [W] Param_Id=88712 Data_Path=dh@BatCellGene_2",  // 315
    "1 THC000 instance 4 duplicate of temperature [degC] Param_Id=88230 Data_Path=t2@th_c_2",  // 316
    "1 THHF0 instance 11 heat flow rate at port 1 [W] Param_Id=86574 Data_Path=dh1@th_plug_10",  // 317
    "1 THC000 instance 4 duplicate of temperature [degC] Param_Id=88234 Data_Path=t4@th_c_2",  // 318
    "1 THC000 instance 4 stored energy [J] Param_Id=88222 Data_Path=se@th_c_2",  // 319
    "0 HIDDEN Param_Id=88224",  // 320
    "1 THC000 instance 4 mass [kg] Param_Id=88226 Data_Path=calcmass@th_c_2",  // 321
    "1 THC000 instance 4 solid mass fraction Param_Id=88227 Data_Path=x@th_c_2",  // 322
    "1 THC000 instance 5 duplicate of temperature [degC] Param_Id=86501 Data_Path=t3@th_c_3",  // 323
    "1 THCD00 instance 4 sign reversed duplicate of heat flow rate at port 1 [W] Param_Id=89059 Data_Path=dh2@th_conduction_3",  // 324
    "1 THCD00 instance 4 thermal conductivity [W/m/degC] Param_Id=89054 Data_Path=lambda@th_conduction_3",  // 325
    "1 THCD00 instance 4 thermal conductivity of the material at port 1 [W/m/degC] Param_Id=89055 Data_Path=lambda1@th_conduction_3",  // 326
    "1 THCD00 instance 4 thermal conductivity of the material at port 2 [W/m/degC] Param_Id=89056 Data_Path=lambda2@th_conduction_3",  // 327
    "1 THCD00 instance 5 sign reversed duplicate of heat flow rate at port 1 [W] Param_Id=84753 Data_Path=dh2@th_conduction_4",  // 328
    "1 THC000 instance 5 temperature [degC] Param_Id=86497 Data_Path=t1@th_c_3",  // 329
    "1 THHF0 instance 2 heat flow rate at port 1 [W] Param_Id=89103 Data_Path=dh1@th_plug_5",  // 330
    "1 THC000 instance 5 duplicate of temperature [degC] Param_Id=86499 Data_Path=t2@th_c_3",  // 331
    "1 THGCV2 instance 2 heat flow rate at port 1 [W] Param_Id=88958 Data_Path=dh1@th_convection2p_1",  // 332
    "1 THC000 instance 5 duplicate of temperature [degC] Param_Id=86503 Data_Path=t4@th_c_3",  // 333
    "1 THC000 instance 5 stored energy [J] Param_Id=86491 Data_Path=se@th_c_3",  // 334
    "0 HIDDEN Param_Id=86493",  // 335
    "1 THC000 instance 5 mass [kg] Param_Id=86495 Data_Path=calcmass@th_c_3",  // 336
    "1 THC000 instance 5 solid mass fraction Param_Id=86496 Data_Path=x@th_c_3",  // 337
    "1 THC000 instance 6 duplicate of temperature [degC] Param_Id=87636 Data_Path=t3@th_c_4",  // 338
    "1 THCD00 instance 5 heat flow rate at port 1 [W] Param_Id=84751 Data_Path=dh1@th_conduction_4",  // 339
    "1 THCD00 instance 5 thermal conductivity [W/m/degC] Param_Id=84748 Data_Path=lambda@th_conduction_4",  // 340
    "1 THCD00 instance 5 thermal conductivity of the material at port 1 [W/m/degC] Param_Id=84749 Data_Path=lambda1@th_conduction_4",  // 341
    "1 THCD00 instance 5 thermal conductivity of the material at port 2 [W/m/degC] Param_Id=84750 Data_Path=lambda2@th_conduction_4",  // 342
    "1 THCD00 instance 6 heat flow rate at port 1 [W] Param_Id=89410 Data_Path=dh1@th_conduction_5",  // 343
    "1 THC000 instance 6 temperature [degC] Param_Id=87632 Data_Path=t1@th_c_4",  // 344
    "1 ESSBATCA01 instance 4 heat flow rate at port 3 [W] Param_Id=86025 Data_Path=dh@BatCellGene_3",  // 345
    "1 THC000 instance 6 duplicate of temperature [degC] Param_Id=87634 Data_Path=t2@th_c_4",  // 346
    "1 THHF0 instance 10 heat flow rate at port 1 [W] Param_Id=85682 Data_Path=dh1@th_plug_9",  // 347
    "1 THC000 instance 6 duplicate of temperature [degC] Param_Id=87638 Data_Path=t4@th_c_4",  // 348
    "1 THC000 instance 6 stored energy [J] Param_Id=87626 Data_Path=se@th_c_4",  // 349
    "0 HIDDEN Param_Id=87628",  // 350
    "1 THC000 instance 6 mass [kg] Param_Id=87630 Data_Path=calcmass@th_c_4",  // 351
    "1 THC000 instance 6 solid mass fraction Param_Id=87631 Data_Path=x@th_c_4",  // 352
    "1 THC000 instance 7 duplicate of temperature [degC] Param_Id=86096 Data_Path=t3@th_c_6",  // 353
    "1 THCD00 instance 6 sign reversed duplicate of heat flow rate at port 1 [W] Param_Id=89412 Data_Path=dh2@th_conduction_5",  // 354
    "1 THCD00 instance 6 thermal conductivity [W/m/degC] Param_Id=89407 Data_Path=lambda@th_conduction_5",  // 355
    "1 THCD00 instance 6 thermal conductivity of the material at port 1 [W/m/degC] Param_Id=89408 Data_Path=lambda1@th_conduction_5",  // 356
    "1 THCD00 instance 6 thermal conductivity of the material at port 2 [W/m/degC] Param_Id=89409 Data_Path=lambda2@th_conduction_5",  // 357
    "1 THCD00 instance 7 heat flow rate at port 1 [W] Param_Id=87383 Data_Path=dh1@th_conduction_7",  // 358
    "1 THC000 instance 7 temperature [degC] Param_Id=86092 Data_Path=t1@th_c_6",  // 359
    "1 ESSBATCA01 instance 5 heat flow rate at port 3 [W] Param_Id=89332 Data_Path=dh@BatCellGene_4",  // 360
    "1 THC000 instance 7 duplicate of temperature [degC] Param_Id=86094 Data_Path=t2@th_c_6",  // 361
    "1 THHF0 instance 14 heat flow rate at port 1 [W] Param_Id=88248 Data_Path=dh1@th_plug_7",  // 362
    "1 THC000 instance 7 duplicate of temperature [degC] Param_Id=86098 Data_Path=t4@th_c_6",  // 363
    "1 THC000 instance 7 stored energy [J] Param_Id=86086 Data_Path=se@th_c_6",  // 364
    "0 HIDDEN Param_Id=86088",  // 365
    "1 THC000 instance 7 mass [kg] Param_Id=86090 Data_Path=calcmass@th_c_6",  // 366
    "1 THC000 instance 7 solid mass fraction Param_Id=86091 Data_Path=x@th_c_6",  // 367
    "1 THC000 instance 8 duplicate of temperature [degC] Param_Id=84706 Data_Path=t3@th_c_7",  // 368
    "1 THCD00 instance 7 sign reversed duplicate of heat flow rate at port 1 [W] Param_Id=87385 Data_Path=dh2@th_conduction_7",  // 369
    "1 THCD00 instance 7 thermal conductivity [W/m/degC] Param_Id=87380 Data_Path=lambda@th_conduction_7",  // 370
    "1 THCD00 instance 7 thermal conductivity of the material at port 1 [W/m/degC] Param_Id=87381 Data_Path=lambda1@th_conduction_7",  // 371
    "1 THCD00 instance 7 thermal conductivity of the material at port 2 [W/m/degC] Param_Id=87382 Data_Path=lambda2@th_conduction_7",  // 372
    "1 THCD00 instance 8 sign reversed duplicate of heat flow rate at port 1 [W] Param_Id=85705 Data_Path=dh2@th_conduction_9",  // 373
    "1 THC000 instance 8 temperature [degC] Param_Id=84702 Data_Path=t1@th_c_7",  // 374
    "1 THHF0 instance 3 heat flow rate at port 1 [W] Param_Id=89381 Data_Path=dh1@th_plug_11",  // 375
    "1 THC000 instance 8 duplicate of temperature [degC] Param_Id=84704 Data_Path=t2@th_c_7",  // 376
    "1 THGCV2 instance 3 heat flow rate at port 1 [W] Param_Id=89097 Data_Path=dh1@th_convection2p_2",  // 377
    "1 THC000 instance 8 duplicate of temperature [degC] Param_Id=84708 Data_Path=t4@th_c_7",  // 378
    "1 THC000 instance 8 stored energy [J] Param_Id=84696 Data_Path=se@th_c_7",  // 379
    "0 HIDDEN Param_Id=84698",  // 380
    "1 THC000 instance 8 mass [kg] Param_Id=84700 Data_Path=calcmass@th_c_7",  // 381
    "1 THC000 instance 8 solid mass fraction Param_Id=84701 Data_Path=x@th_c_7",  // 382
    "1 THC000 instance 9 duplicate of temperature [degC] Param_Id=85341 Data_Path=t3@th_c_8",  // 383
    "1 THCD00 instance 8 heat flow rate at port 1 [W] Param_Id=85703 Data_Path=dh1@th_conduction_9",  // 384
    "1 THCD00 instance 8 thermal conductivity [W/m/degC] Param_Id=85700 Data_Path=lambda@th_conduction_9",  // 385
    "1 THCD00 instance 8 thermal conductivity of the material at port 1 [W/m/degC] Param_Id=85701 Data_Path=lambda1@th_conduction_9",  // 386
    "1 THCD00 instance 8 thermal conductivity of the material at port 2 [W/m/degC] Param_Id=85702 Data_Path=lambda2@th_conduction_9",  // 387
    "1 THCD00 instance 9 heat flow rate at port 1 [W] Param_Id=88445 Data_Path=dh1@th_conduction_10",  // 388
    "1 THC000 instance 9 temperature [degC] Param_Id=85337 Data_Path=t1@th_c_8",  // 389
    "1 ESSBATCA01 instance 6 heat flow rate at port 3 [W] Param_Id=84989 Data_Path=dh@BatCellGene_5",  // 390
    "1 THC000 instance 9 duplicate of temperature [degC] Param_Id=85339 Data_Path=t2@th_c_8",  // 391
    "1 THHF0 instance 9 heat flow rate at port 1 [W] Param_Id=87524 Data_Path=dh1@th_plug_6",  // 392
    "1 THC000 instance 9 duplicate of temperature [degC] Param_Id=85343 Data_Path=t4@th_c_8",  // 393
    "1 THC000 instance 9 stored energy [J] Param_Id=85331 Data_Path=se@th_c_8",  // 394
    "0 HIDDEN Param_Id=85333",  // 395
    "1 THC000 instance 9 mass [kg] Param_Id=85335 Data_Path=calcmass@th_c_8",  // 396
    "1 THC000 instance 9 solid mass fraction Param_Id=85336 Data_Path=x@th_c_8",  // 397
    "1 THC000 instance 10 duplicate of temperature [degC] Param_Id=84685 Data_Path=t3@th_c_10",  // 398
    "1 THCD00 instance 9 sign reversed duplicate of heat flow rate at port 1 [W] Param_Id=88447 Data_Path=dh2@th_conduction_10",  // 399
    "1 THCD00 instance 9 thermal conductivity [W/m/degC] Param_Id=88442 Data_Path=lambda@th_conduction_10",  // 400
    "1 THCD00 instance 9 thermal conductivity of the material at port 1 [W/m/degC] Param_Id=88443 Data_Path=lambda1@th_conduction_10",  // 401
    "1 THCD00 instance 9 thermal conductivity of the material at port 2 [W/m/degC] Param_Id=88444 Data_Path=lambda2@th_conduction_10",  // 402
    "1 THCD00 instance 10 heat flow rate at port 1 [W] Param_Id=88988 Data_Path=dh1@th_conduction_12",  // 403
    "1 THC000 instance 10 temperature [degC] Param_Id=84681 Data_Path=t1@th_c_10",  // 404
    "1 ESSBATCA01 instance 7 heat flow rate at port 3 [W] Param_Id=87878 Data_Path=dh@BatCellGene_6",  // 405
    "1 THC000 instance 10 duplicate of temperature [degC] Param_Id=84683 Data_Path=t2@th_c_10",  // 406
    "1 THHF0 instance 7 heat flow rate at port 1 [W] Param_Id=86125 Data_Path=dh1@th_plug",  // 407
    "1 THC000 instance 10 duplicate of temperature [degC] Param_Id=84687 Data_Path=t4@th_c_10",  // 408
    "1 THC000 instance 10 stored energy [J] Param_Id=84675 Data_Path=se@th_c_10",  // 409
    "0 HIDDEN Param_Id=84677",  // 410
    "1 THC000 instance 10 mass [kg] Param_Id=84679 Data_Path=calcmass@th_c_10",  // 411
    "1 THC000 instance 10 solid mass fraction Param_Id=84680 Data_Path=x@th_c_10",  // 412
    "1 THC000 instance 11 duplicate of temperature [degC] Param_Id=86246 Data_Path=t3@th_c_11",  // 413
    "1 THCD00 instance 10 sign reversed duplicate of heat flow rate at port 1 [W] Param_Id=88990 Data_Path=dh2@th_conduction_12",  // 414
    "1 THCD00 instance 10 thermal conductivity [W/m/degC] Param_Id=88985 Data_Path=lambda@th_conduction_12",  // 415
    "1 THCD00 instance 10 thermal conductivity of the material at port 1 [W/m/degC] Param_Id=88986 Data_Path=lambda1@th_conduction_12",  // 416
    "1 THCD00 instance 10 thermal conductivity of the material at port 2 [W/m/degC] Param_Id=88987 Data_Path=lambda2@th_conduction_12",  // 417
    "1 THCD00 instance 11 sign reversed duplicate of heat flow rate at port 1 [W] Param_Id=87351 Data_Path=dh2@th_conduction_13",  // 418
    "1 THC000 instance 11 temperature [degC] Param_Id=86242 Data_Path=t1@th_c_11",  // 419
    "1 THHF0 instance 4 heat flow rate at port 1 [W] Param_Id=89565 Data_Path=dh1@th_plug_13",  // 420
    "1 THC000 instance 11 duplicate of temperature [degC] Param_Id=86244 Data_Path=t2@th_c_11",  // 421
    "1 THGCV2 instance 4 heat flow rate at port 1 [W] Param_Id=85791 Data_Path=dh1@th_convection2p_3",  // 422
    "1 THC000 instance 11 duplicate of temperature [degC] Param_Id=86248 Data_Path=t4@th_c_11",  // 423
    "1 THC000 instance 11 stored energy [J] Param_Id=86236 Data_Path=se@th_c_11",  // 424
    "0 HIDDEN Param_Id=86238",  // 425
    "1 THC000 instance 11 mass [kg] Param_Id=86240 Data_Path=calcmass@th_c_11",  // 426
    "1 THC000 instance 11 solid mass fraction Param_Id=86241 Data_Path=x@th_c_11",  // 427
    "1 THC000 instance 12 duplicate of temperature [degC] Param_Id=89542 Data_Path=t3@th_c_12",  // 428
    "1 THCD00 instance 11 heat flow rate at port 1 [W] Param_Id=87349 Data_Path=dh1@th_conduction_13",  // 429
    "1 THCD00 instance 11 thermal conductivity [W/m/degC] Param_Id=87346 Data_Path=lambda@th_conduction_13",  // 430
    "1 THCD00 instance 11 thermal conductivity of the material at port 1 [W/m/degC] Param_Id=87347 Data_Path=lambda1@th_conduction_13",  // 431
    "1 THCD00 instance 11 thermal conductivity of the material at port 2 [W/m/degC] Param_Id=87348 Data_Path=lambda2@th_conduction_13",  // 432
    "1 THHF0 instance 5 heat flow rate at port 1 [W] Param_Id=86581 Data_Path=dh1@th_plug_15",  // 433
    "1 THC000 instance 12 temperature [degC] Param_Id=89538 Data_Path=t1@th_c_12",  // 434
    "1 ESSBATCA01 instance 8 heat flow rate at port 3 [W] Param_Id=85272 Data_Path=dh@BatCellGene_7",  // 435
    "1 THC000 instance 12 duplicate of temperature [degC] Param_Id=89540 Data_Path=t2@th_c_12",  // 436
    "1 THHF0 instance 8 heat flow rate at port 1 [W] Param_Id=89804 Data_Path=dh1@th_plug_2",  // 437
    "1 THC000 instance 12 duplicate of temperature [degC] Param_Id=89544 Data_Path=t4@th_c_12",  // 438
    "1 THC000 instance 12 stored energy [J] Param_Id=89532 Data_Path=se@th_c_12",  // 439
    "0 HIDDEN Param_Id=89534",  // 440
    "1 THC000 instance 12 mass [kg] Param_Id=89536 Data_Path=calcmass@th_c_12",  // 441
    "1 THC000 instance 12 solid mass fraction Param_Id=89537 Data_Path=x@th_c_12",  // 442
    "1 SIGRECEI0 instance 9 receiver output Param_Id=87389 Data_Path=output@dynamic_receiver_001",  // 443
    "1 SIGRECEI0 instance 10 receiver output Param_Id=87308 Data_Path=output@dynamic_receiver_011",  // 444
    "1 SIGTRANS0 instance 11 transmitter output Param_Id=88792 Data_Path=transout@dynamic_transmitter_011",  // 445
    "1 SIGRECEI0 instance 11 receiver output Param_Id=89369 Data_Path=output@dynamic_receiver_012",  // 446
    "1 SIGTRANS0 instance 12 transmitter output Param_Id=89425 Data_Path=transout@dynamic_transmitter_012",  // 447
    "1 SIGRECEI0 instance 12 receiver output Param_Id=87982 Data_Path=output@dynamic_receiver_013",  // 448
    "1 SIGTRANS0 instance 13 transmitter output Param_Id=86103 Data_Path=transout@dynamic_transmitter_013",  // 449
    "1 SIGRECEI0 instance 13 receiver output Param_Id=89577 Data_Path=output@dynamic_receiver_014",  // 450
    "1 SIGTRANS0 instance 14 transmitter output Param_Id=88781 Data_Path=transout@dynamic_transmitter_014",  // 451
    "1 SIGRECEI0 instance 14 receiver output Param_Id=89008 Data_Path=output@dynamic_receiver_015",  // 452
    "1 SIGTRANS0 instance 15 transmitter output Param_Id=87151 Data_Path=transout@dynamic_transmitter_015",  // 453
    "1 SIGRECEI0 instance 15 receiver output Param_Id=89524 Data_Path=output@dynamic_receiver_016",  // 454
    "1 SIGTRANS0 instance 16 transmitter output Param_Id=89840 Data_Path=transout@dynamic_transmitter_016",  // 455
    "1 SIGRECEI0 instance 16 receiver output Param_Id=86764 Data_Path=output@dynamic_receiver_017",  // 456
    "1 SIGTRANS0 instance 17 transmitter output Param_Id=85309 Data_Path=transout@dynamic_transmitter_017",  // 457
    "1 SIGRECEI0 instance 17 receiver output Param_Id=86649 Data_Path=output@dynamic_receiver_018",  // 458
    "1 SIGTRANS0 instance 18 transmitter output Param_Id=86136 Data_Path=transout@dynamic_transmitter_018",  // 459
    "1 THSD00 instance 3 total mass [kg] Param_Id=86561 Data_Path=mtot@th_solid_data",  // 460
    "1 THSD00 instance 3 total stored energy [J] Param_Id=86562 Data_Path=se@th_solid_data",  // 461
    "1 THN02 instance 3 duplicate of temperature at port 3 [degC] Param_Id=86592 Data_Path=t2@th_three_ports_thermal_node_2",  // 462
    "1 THGCV2 instance 1 sign reversed duplicate of heat flow rate at port 1 [W] Param_Id=87616 Data_Path=dh2@th_convection2p",  // 463
    "1 THGCV2 instance 1 Reynolds number Param_Id=87608 Data_Path=Re@th_convection2p",  // 464
    "1 THGCV2 instance 1 Prandtl number Param_Id=87609 Data_Path=Pr@th_convection2p",  // 465
    "1 THGCV2 instance 1 Grashof number Param_Id=87610 Data_Path=Gr@th_convection2p",  // 466
    "1 THGCV2 instance 1 Nusselt number for free convection Param_Id=87611 Data_Path=NuFree@th_convection2p",  // 467
    "1 THGCV2 instance 1 Nusselt number for forced convection Param_Id=87612 Data_Path=NuForced@th_convection2p",  // 468
    "1 THGCV2 instance 1 convective exchange coefficient fluid/wall [W/m**2/degC] Param_Id=87613 Data_Path=hconv@th_convection2p",  // 469
    "1 THN02 instance 1 duplicate of temperature at port 3 [degC] Param_Id=86697 Data_Path=t2@th_three_ports_thermal_node",  // 470
    "1 THGCV2 instance 2 sign reversed duplicate of heat flow rate at port 1 [W] Param_Id=88960 Data_Path=dh2@th_convection2p_1",  // 471
    "1 THGCV2 instance 2 Reynolds number Param_Id=88952 Data_Path=Re@th_convection2p_1",  // 472
    "1 THGCV2 instance 2 Prandtl number Param_Id=88953 Data_Path=Pr@th_convection2p_1",  // 473
    "1 THGCV2 instance 2 Grashof number Param_Id=88954 Data_Path=Gr@th_convection2p_1",  // 474
    "1 THGCV2 instance 2 Nusselt number for free convection Param_Id=88955 Data_Path=NuFree@th_convection2p_1",  // 475
    "1 THGCV2 instance 2 Nusselt number for forced convection Param_Id=88956 Data_Path=NuForced@th_convection2p_1",  // 476
    "1 THGCV2 instance 2 convective exchange coefficient fluid/wall [W/m**2/degC] Param_Id=88957 Data_Path=hconv@th_convection2p_1",  // 477
    "1 THN02 instance 2 duplicate of temperature at port 3 [degC] Param_Id=86460 Data_Path=t2@th_three_ports_thermal_node_1",  // 478
    "1 THGCV2 instance 3 sign reversed duplicate of heat flow rate at port 1 [W] Param_Id=89099 Data_Path=dh2@th_convection2p_2",  // 479
    "1 THGCV2 instance 3 Reynolds number Param_Id=89091 Data_Path=Re@th_convection2p_2",  // 480
    "1 THGCV2 instance 3 Prandtl number Param_Id=89092 Data_Path=Pr@th_convection2p_2",  // 481
    "1 THGCV2 instance 3 Grashof number Param_Id=89093 Data_Path=Gr@th_convection2p_2",  // 482
    "1 THGCV2 instance 3 Nusselt number for free convection Param_Id=89094 Data_Path=NuFree@th_convection2p_2",  // 483
    "1 THGCV2 instance 3 Nusselt number for forced convection Param_Id=89095 Data_Path=NuForced@th_convection2p_2",  // 484
    "1 THGCV2 instance 3 convective exchange coefficient fluid/wall [W/m**2/degC] Param_Id=89096 Data_Path=hconv@th_convection2p_2",  // 485
    "1 THN02 instance 2 duplicate of temperature at port 3 [degC] Param_Id=86458 Data_Path=t1@th_three_ports_thermal_node_1",  // 486
    "1 THGCV2 instance 4 sign reversed duplicate of heat flow rate at port 1 [W] Param_Id=85793 Data_Path=dh2@th_convection2p_3",  // 487
    "1 THGCV2 instance 4 Reynolds number Param_Id=85785 Data_Path=Re@th_convection2p_3",  // 488
    "1 THGCV2 instance 4 Prandtl number Param_Id=85786 Data_Path=Pr@th_convection2p_3",  // 489
    "1 THGCV2 instance 4 Grashof number Param_Id=85787 Data_Path=Gr@th_convection2p_3",  // 490
    "1 THGCV2 instance 4 Nusselt number for free convection Param_Id=85788 Data_Path=NuFree@th_convection2p_3",  // 491
    "1 THGCV2 instance 4 Nusselt number for forced convection Param_Id=85789 Data_Path=NuForced@th_convection2p_3",  // 492
    "1 THGCV2 instance 4 convective exchange coefficient fluid/wall [W/m**2/degC] Param_Id=85790 Data_Path=hconv@th_convection2p_3",  // 493
    "1 THN02 instance 2 heat flow rate at port 3 [W] Param_Id=86462 Data_Path=dh3@th_three_ports_thermal_node_1",  // 494
    "1 THN02 instance 1 duplicate of temperature at port 3 [degC] Param_Id=86695 Data_Path=t1@th_three_ports_thermal_node",  // 495
    "1 THN02 instance 3 duplicate of temperature at port 3 [degC] Param_Id=86590 Data_Path=t1@th_three_ports_thermal_node_2",  // 496
    "1 THN02 instance 1 heat flow rate at port 3 [W] Param_Id=86699 Data_Path=dh3@th_three_ports_thermal_node",  // 497
    "1 SIGRECEI0 instance 18 receiver output Param_Id=89012 Data_Path=output@dynamic_receiver",  // 498
    "1 SIGTRANS0 instance 10 transmitter output Param_Id=89440 Data_Path=transout@dynamic_transmitter",  // 499
    "1 RSTAT instance 1 CPU time [s] Param_Id=87428 Data_Path=cpu@runstats",  // 500
    "1 RSTAT instance 1 elapsed time [s] Param_Id=87429 Data_Path=wallTime@runstats",  // 501
    "1 RSTAT instance 1 log 10 current integration step [s] Param_Id=87430 Data_Path=step@runstats",  // 502
    "1 RSTAT instance 1 log 10 minimum integration step [s] Param_Id=87431 Data_Path=minh@runstats",  // 503
    "1 RSTAT instance 1 log 10 maximum integration step [s] Param_Id=87432 Data_Path=maxh@runstats",  // 504
    "1 RSTAT instance 1 log 10 minimum integration step since last print [s] Param_Id=87433 Data_Path=minhprint@runstats",  // 505
    "1 RSTAT instance 1 log 10 maximum integration step since last print [s] Param_Id=87434 Data_Path=maxhprint@runstats",  // 506
    "1 RSTAT instance 1 current total number of Jacobians Param_Id=87435 Data_Path=njacs@runstats",  // 507
    "1 RSTAT instance 1 current total number of function evaluations Param_Id=87436 Data_Path=nfes@runstats",  // 508
    "1 RSTAT instance 1 current total number of discontinuities processed Param_Id=87437 Data_Path=ndisc@runstats",  // 509
    "1 RSTAT instance 1 current total number of steps Param_Id=87438 Data_Path=nsteps@runstats",  // 510
    "1 RSTAT instance 1 mean CPU time per function evaluation [s] Param_Id=87439 Data_Path=fetime@runstats",  // 511
    "1 RSTAT instance 1 mean CPU time per step [s] Param_Id=87440 Data_Path=stime@runstats",  // 512
    "1 RSTAT instance 1 total number of Adams steps Param_Id=87441 Data_Path=nadams@runstats",  // 513
    "1 RSTAT instance 1 total number of bdf steps Param_Id=87442 Data_Path=nbdf@runstats",  // 514
    "1 RSTAT instance 1 [1] number of Adams steps of order Param_Id=87443 Data_Path=adams_1@runstats",  // 515
    "1 RSTAT instance 1 [2] number of Adams steps of order Param_Id=87443 Data_Path=adams_2@runstats",  // 516
    "1 RSTAT instance 1 [3] number of Adams steps of order Param_Id=87443 Data_Path=adams_3@runstats",  // 517
    "1 RSTAT instance 1 [4] number of Adams steps of order Param_Id=87443 Data_Path=adams_4@runstats",  // 518
    "1 RSTAT instance 1 [5] number of Adams steps of order Param_Id=87443 Data_Path=adams_5@runstats",  // 519
    "1 RSTAT instance 1 [6] number of Adams steps of order Param_Id=87443 Data_Path=adams_6@runstats",  // 520
    "1 RSTAT instance 1 [7] number of Adams steps of order Param_Id=87443 Data_Path=adams_7@runstats",  // 521
    "1 RSTAT instance 1 [8] number of Adams steps of order Param_Id=87443 Data_Path=adams_8@runstats",  // 522
    "1 RSTAT instance 1 [9] number of Adams steps of order Param_Id=87443 Data_Path=adams_9@runstats",  // 523
    "1 RSTAT instance 1 [10] number of Adams steps of order Param_Id=87443 Data_Path=adams_10@runstats",  // 524
    "1 RSTAT instance 1 [11] number of Adams steps of order Param_Id=87443 Data_Path=adams_11@runstats",  // 525
    "1 RSTAT instance 1 [12] number of Adams steps of order Param_Id=87443 Data_Path=adams_12@runstats",  // 526
    "1 RSTAT instance 1 [1] number of BDF steps of order Param_Id=87444 Data_Path=bdf_1@runstats",  // 527
    "1 RSTAT instance 1 [2] number of BDF steps of order Param_Id=87444 Data_Path=bdf_2@runstats",  // 528
    "1 RSTAT instance 1 [3] number of BDF steps of order Param_Id=87444 Data_Path=bdf_3@runstats",  // 529
    "1 RSTAT instance 1 [4] number of BDF steps of order Param_Id=87444 Data_Path=bdf_4@runstats",  // 530
    "1 RSTAT instance 1 [5] number of BDF steps of order Param_Id=87444 Data_Path=bdf_5@runstats",  // 531
    "1 SIGRAND0 instance 1 random number Param_Id=88850 Data_Path=random@component_7.random",  // 532
    "1 JUN3P instance 1 output from summing junction Param_Id=88852 Data_Path=output@component_7.sum",  // 533
    "1 ZOH00 instance 1 sampled signal Param_Id=88890 Data_Path=output@component_7.sampler_1",  // 534
    "1 SIGRAND0 instance 2 random number Param_Id=88864 Data_Path=random@component_7.random_1",  // 535
    "1 JUN3P instance 2 output from summing junction Param_Id=88855 Data_Path=output@component_7.sum_1",  // 536
    "1 MUL00 instance 1 multiplied signal at port 2 Param_Id=88893 Data_Path=outp@component_7.multiplication",  // 537
    "1 QUAN0 instance 1 quantizing resolution - Linked variable Param_Id=88866 Is_Linked_Variable=1 Data_Path=resol0GEN@component_7.quantizer",  // 538
    "1 EBCT10 instance 1 measured current [A] Param_Id=88876 Data_Path=vsig@component_7.current_transducer",  // 539
    "1 EBCT10 instance 1 output voltage [V] Param_Id=88872 Data_Path=U@component_7.current_transducer",  // 540
    "1 EBCT10 instance 1 output current [A] Param_Id=88873 Data_Path=I@component_7.current_transducer",  // 541
    "1 SIGRAND0 instance 3 random number Param_Id=88886 Data_Path=random@component_7.random_2",  // 542
    "0 HIDDEN Param_Id=88889",  // 543
    "1 FXY0 instance 1 f(x,y) output Param_Id=88902 Data_Path=output@component_7.fofxy",  // 544
    "1 SPLT0 instance 1 duplicate of input to junction Param_Id=88895 Data_Path=out1@component_7.splitter2p2",  // 545
    "1 SPLT0 instance 1 duplicate of input to junction Param_Id=88896 Data_Path=out2@component_7.splitter2p2",  // 546
    "1 THC000 instance 13 duplicate of temperature [degC] Param_Id=87078 Data_Path=t2@th_c_1",  // 547
    "1 THTS0 instance 1 heat flow rate at port 1 (always zero) [W] Param_Id=87643 Data_Path=dh1@temperaturesensor",  // 548
    "1 THTS0 instance 1 output temperature signal Param_Id=87645 Data_Path=outt@temperaturesensor",  // 549
    "1 THC000 instance 13 duplicate of temperature [degC] Param_Id=87082 Data_Path=t4@th_c_1",  // 550
    "1 THGCV0 instance 1 heat flow rate at port 1 [W] Param_Id=89622 Data_Path=dh1@th_convection",  // 551
    "1 THGCV0 instance 1 Reynolds number Param_Id=89616 Data_Path=Re@th_convection",  // 552
    "1 THGCV0 instance 1 Prandtl number Param_Id=89617 Data_Path=Pr@th_convection",  // 553
    "1 THGCV0 instance 1 Grashof number Param_Id=89618 Data_Path=Gr@th_convection",  // 554
    "1 THGCV0 instance 1 Nusselt number for free convection Param_Id=89619 Data_Path=NuFree@th_convection",  // 555
    "1 THGCV0 instance 1 Nusselt number for forced convection Param_Id=89620 Data_Path=NuForced@th_convection",  // 556
    "1 THGCV0 instance 1 convective exchange coefficient fluid/wall [W/m**2/degC] Param_Id=89621 Data_Path=hconv@th_convection",  // 557
    "1 SIGFXA01 instance 1 output signal Param_Id=87299 Data_Path=u@dynamic_x_table",  // 558
    "1 RIN00 instance 1 output from integrator Param_Id=89026 Data_Path=output@resetint",  // 559
    "1 UD00 instance 1 user defined duty cycle output Param_Id=86623 Data_Path=output@piecewiselinear",  // 560
    "1 expseu instance 1 Ich_max Param_Id=89955 Data_Path=Ich_max@expseu__1",  // 561
    "1 MUL00 instance 2 multiplied signal at port 2 Param_Id=89634 Data_Path=outp@multiplication",  // 562
    "1 MUL00 instance 5 multiplied signal at port 2 Param_Id=89432 Data_Path=outp@multiplication_3",  // 563
    "1 UD00 instance 2 user defined duty cycle output Param_Id=85400 Data_Path=output@piecewiselinear_1",  // 564
    "1 SW00 instance 1 switch output Param_Id=87558 Data_Path=out1@switch1",  // 565
    "1 SPLT0 instance 2 duplicate of input to junction Param_Id=86451 Data_Path=out1@splitter2p2",  // 566
    "1 RIN00 instance 1 limit output - Linked variable Param_Id=89020 Is_Linked_Variable=1 Data_Path=outlim0GEN@resetint",  // 567
    "1 RIN00 instance 1 reset event - Linked variable Param_Id=89021 Is_Linked_Variable=1 Data_Path=triggerevent0GEN@resetint",  // 568
    "1 RIN00 instance 1 value after reset - Linked variable Param_Id=89022 Is_Linked_Variable=1 Data_Path=resetValue0GEN@resetint",  // 569
    "1 RIN00 instance 1 value of gain - Linked variable Param_Id=89023 Is_Linked_Variable=1 Data_Path=k0GEN@resetint",  // 570
    "1 RIN00 instance 1 maximum permitted output value - Linked variable Param_Id=89024 Is_Linked_Variable=1 Data_Path=smax0GEN@resetint",  // 571
    "1 RIN00 instance 1 minimum permitted output value - Linked variable Param_Id=89025 Is_Linked_Variable=1 Data_Path=smin0GEN@resetint",  // 572
    "1 SPLT0 instance 2 duplicate of input to junction Param_Id=86452 Data_Path=out2@splitter2p2",  // 573
    "1 SW00 instance 1 threshold input switch value - Linked variable Param_Id=87555 Is_Linked_Variable=1 Data_Path=thold0GEN@switch1",  // 574
    "1 SW00 instance 1 output value when input is below threshold - Linked variable Param_Id=87556 Is_Linked_Variable=1 Data_Path=vbelow0GEN@switch1",  // 575
    "1 SW00 instance 1 output value when input is above threshold - Linked variable Param_Id=87557 Is_Linked_Variable=1 Data_Path=vabove0GEN@switch1",  // 576
    "1 expseu instance 1 SoC Param_Id=89954 Data_Path=SoC@expseu__1",  // 577
    "1 UD00 instance 3 user defined duty cycle output Param_Id=88171 Data_Path=output@piecewiselinear_2",  // 578
    "1 CONS00 instance 1 output Param_Id=86634 Data_Path=out@constant",  // 579
    "1 CONS00 instance 1 constant value - Linked variable Param_Id=86633 Is_Linked_Variable=1 Data_Path=k0GEN@constant",  // 580
    "1 MUL00 instance 3 multiplied signal at port 2 Param_Id=88293 Data_Path=outp@multiplication_1",  // 581
    "1 MUL00 instance 4 multiplied signal at port 2 Param_Id=89627 Data_Path=outp@multiplication_2",  // 582
    "1 SPLT0 instance 3 duplicate of input to junction Param_Id=88784 Data_Path=out2@splitter2p",  // 583
    "1 SPLT0 instance 3 duplicate of input to junction Param_Id=88783 Data_Path=out1@splitter2p",  // 584
    "1 UD00 instance 4 user defined duty cycle output Param_Id=86736 Data_Path=output@piecewiselinear_3",  // 585
    "1 SW00 instance 2 switch output Param_Id=88113 Data_Path=out1@switch1_2",  // 586
    "1 SPLT0 instance 4 duplicate of input to junction Param_Id=89842 Data_Path=out1@splitter2p2_1",  // 587
    "1 SW00 instance 2 threshold input switch value - Linked variable Param_Id=88110 Is_Linked_Variable=1 Data_Path=thold0GEN@switch1_2",  // 588
    "1 SW00 instance 2 output value when input is below threshold - Linked variable Param_Id=88111 Is_Linked_Variable=1 Data_Path=vbelow0GEN@switch1_2",  // 589
    "1 SW00 instance 2 output value when input is above threshold - Linked variable Param_Id=88112 Is_Linked_Variable=1 Data_Path=vabove0GEN@switch1_2",  // 590
    "1 SPLT0 instance 4 duplicate of input to junction Param_Id=89843 Data_Path=out2@splitter2p2_1",  // 591
    "1 JUN3P instance 3 output from summing junction Param_Id=88258 Data_Path=output@sum",  // 592
    "1 SW00 instance 11 switch output Param_Id=88759 Data_Path=out1@switch1_11",  // 593
    "1 SW00 instance 3 switch output Param_Id=88397 Data_Path=out1@switch1_3",  // 594
    "1 SPLT0 instance 5 duplicate of input to junction Param_Id=85355 Data_Path=out1@splitter2p2_2",  // 595
    "1 SW00 instance 3 threshold input switch value - Linked variable Param_Id=88394 Is_Linked_Variable=1 Data_Path=thold0GEN@switch1_3",  // 596
    "1 SW00 instance 3 output value when input is below threshold - Linked variable Param_Id=88395 Is_Linked_Variable=1 Data_Path=vbelow0GEN@switch1_3",  // 597
    "1 SW00 instance 3 output value when input is above threshold - Linked variable Param_Id=88396 Is_Linked_Variable=1 Data_Path=vabove0GEN@switch1_3",  // 598
    "1 SPLT0 instance 5 duplicate of input to junction Param_Id=85356 Data_Path=out2@splitter2p2_2",  // 599
    "1 JUN3P instance 4 output from summing junction Param_Id=89415 Data_Path=output@sum_1",  // 600
    "1 SW00 instance 12 switch output Param_Id=86657 Data_Path=out1@switch1_12",  // 601
    "1 SW00 instance 4 switch output Param_Id=86132 Data_Path=out1@switch1_4",  // 602
    "1 SPLT0 instance 6 duplicate of input to junction Param_Id=86751 Data_Path=out1@splitter2p2_3",  // 603
    "1 SW00 instance 4 threshold input switch value - Linked variable Param_Id=86129 Is_Linked_Variable=1 Data_Path=thold0GEN@switch1_4",  // 604
    "1 SW00 instance 4 output value when input is below threshold - Linked variable Param_Id=86130 Is_Linked_Variable=1 Data_Path=vbelow0GEN@switch1_4",  // 605
    "1 SW00 instance 4 output value when input is above threshold - Linked variable Param_Id=86131 Is_Linked_Variable=1 Data_Path=vabove0GEN@switch1_4",  // 606
    "1 SPLT0 instance 6 duplicate of input to junction Param_Id=86752 Data_Path=out2@splitter2p2_3",  // 607
    "1 JUN3P instance 5 output from summing junction Param_Id=88255 Data_Path=output@sum_2",  // 608
    "1 SW00 instance 13 switch output Param_Id=87284 Data_Path=out1@switch1_13",  // 609
    "1 SW00 instance 5 switch output Param_Id=88136 Data_Path=out1@switch1_5",  // 610
    "1 SPLT0 instance 7 duplicate of input to junction Param_Id=87525 Data_Path=out1@splitter2p2_4",  // 611
    "1 SW00 instance 5 threshold input switch value - Linked variable Param_Id=88133 Is_Linked_Variable=1 Data_Path=thold0GEN@switch1_5",  // 612
    "1 SW00 instance 5 output value when input is below threshold - Linked variable Param_Id=88134 Is_Linked_Variable=1 Data_Path=vbelow0GEN@switch1_5",  // 613
    "1 SW00 instance 5 output value when input is above threshold - Linked variable Param_Id=88135 Is_Linked_Variable=1 Data_Path=vabove0GEN@switch1_5",  // 614
    "1 SPLT0 instance 7 duplicate of input to junction Param_Id=87526 Data_Path=out2@splitter2p2_4",  // 615
    "1 JUN3P instance 6 output from summing junction Param_Id=89587 Data_Path=output@sum_3",  // 616
    "1 SW00 instance 14 switch output Param_Id=86707 Data_Path=out1@switch1_14",  // 617
    "1 SW00 instance 6 switch output Param_Id=88303 Data_Path=out1@switch1_6",  // 618
    "1 SPLT0 instance 8 duplicate of input to junction Param_Id=85346 Data_Path=out1@splitter2p2_5",  // 619
    "1 SW00 instance 6 threshold input switch value - Linked variable Param_Id=88300 Is_Linked_Variable=1 Data_Path=thold0GEN@switch1_6",  // 620
    "1 SW00 instance 6 output value when input is below threshold - Linked variable Param_Id=88301 Is_Linked_Variable=1 Data_Path=vbelow0GEN@switch1_6",  // 621
    "1 SW00 instance 6 output value when input is above threshold - Linked variable Param_Id=88302 Is_Linked_Variable=1 Data_Path=vabove0GEN@switch1_6",  // 622
    "1 SPLT0 instance 8 duplicate of input to junction Param_Id=85347 Data_Path=out2@splitter2p2_5",  // 623
    "1 JUN3P instance 7 output from summing junction Param_Id=88290 Data_Path=output@sum_4",  // 624
    "1 SW00 instance 15 switch output Param_Id=87052 Data_Path=out1@switch1_15",  // 625
    "1 SW00 instance 7 switch output Param_Id=85319 Data_Path=out1@switch1_7",  // 626
    "1 SPLT0 instance 9 duplicate of input to junction Param_Id=88238 Data_Path=out1@splitter2p2_6",  // 627
    "1 SW00 instance 7 threshold input switch value - Linked variable Param_Id=85316 Is_Linked_Variable=1 Data_Path=thold0GEN@switch1_7",  // 628
    "1 SW00 instance 7 output value when input is below threshold - Linked variable Param_Id=85317 Is_Linked_Variable=1 Data_Path=vbelow0GEN@switch1_7",  // 629
    "1 SW00 instance 7 output value when input is above threshold - Linked variable Param_Id=85318 Is_Linked_Variable=1 Data_Path=vabove0GEN@switch1_7",  // 630
    "1 SPLT0 instance 9 duplicate of input to junction Param_Id=88239 Data_Path=out2@splitter2p2_6",  // 631
    "1 JUN3P instance 8 output from summing junction Param_Id=89584 Data_Path=output@sum_5",  // 632
    "1 SW00 instance 16 switch output Param_Id=88049 Data_Path=out1@switch1_16",  // 633
    "1 SW00 instance 8 switch output Param_Id=88413 Data_Path=out1@switch1_8",  // 634
    "1 SPLT0 instance 10 duplicate of input to junction Param_Id=87409 Data_Path=out1@splitter2p2_7",  // 635
    "1 SW00 instance 8 threshold input switch value - Linked variable Param_Id=88410 Is_Linked_Variable=1 Data_Path=thold0GEN@switch1_8",  // 636
    "1 SW00 instance 8 output value when input is below threshold - Linked variable Param_Id=88411 Is_Linked_Variable=1 Data_Path=vbelow0GEN@switch1_8",  // 637
    "1 SW00 instance 8 output value when input is above threshold - Linked variable Param_Id=88412 Is_Linked_Variable=1 Data_Path=vabove0GEN@switch1_8",  // 638
    "1 SPLT0 instance 10 duplicate of input to junction Param_Id=87410 Data_Path=out2@splitter2p2_7",  // 639
    "1 JUN3P instance 9 output from summing junction Param_Id=89637 Data_Path=output@sum_6",  // 640
    "1 SW00 instance 17 switch output Param_Id=88057 Data_Path=out1@switch1_17",  // 641
    "1 SW00 instance 9 switch output Param_Id=88088 Data_Path=out1@switch1_9",  // 642
    "1 SPLT0 instance 11 duplicate of input to junction Param_Id=88241 Data_Path=out1@splitter2p2_8",  // 643
    "1 SW00 instance 9 threshold input switch value - Linked variable Param_Id=88085 Is_Linked_Variable=1 Data_Path=thold0GEN@switch1_9",  // 644
    "1 SW00 instance 9 output value when input is below threshold - Linked variable Param_Id=88086 Is_Linked_Variable=1 Data_Path=vbelow0GEN@switch1_9",  // 645
    "1 SW00 instance 9 output value when input is above threshold - Linked variable Param_Id=88087 Is_Linked_Variable=1 Data_Path=vabove0GEN@switch1_9",  // 646
    "1 SPLT0 instance 11 duplicate of input to junction Param_Id=88242 Data_Path=out2@splitter2p2_8",  // 647
    "1 JUN3P instance 10 output from summing junction Param_Id=87032 Data_Path=output@sum_7",  // 648
    "1 SW00 instance 10 switch output Param_Id=88033 Data_Path=out1@switch1_10",  // 649
    "1 SW00 instance 10 threshold input switch value - Linked variable Param_Id=88030 Is_Linked_Variable=1 Data_Path=thold0GEN@switch1_10",  // 650
    "1 SW00 instance 10 output value when input is below threshold - Linked variable Param_Id=88031 Is_Linked_Variable=1 Data_Path=vbelow0GEN@switch1_10",  // 651
    "1 SW00 instance 10 output value when input is above threshold - Linked variable Param_Id=88032 Is_Linked_Variable=1 Data_Path=vabove0GEN@switch1_10",  // 652
    "1 SW00 instance 11 threshold input switch value - Linked variable Param_Id=88756 Is_Linked_Variable=1 Data_Path=thold0GEN@switch1_11",  // 653
    "1 SW00 instance 11 output value when input is below threshold - Linked variable Param_Id=88757 Is_Linked_Variable=1 Data_Path=vbelow0GEN@switch1_11",  // 654
    "1 SW00 instance 11 output value when input is above threshold - Linked variable Param_Id=88758 Is_Linked_Variable=1 Data_Path=vabove0GEN@switch1_11",  // 655
    "1 SW00 instance 12 threshold input switch value - Linked variable Param_Id=86654 Is_Linked_Variable=1 Data_Path=thold0GEN@switch1_12",  // 656
    "1 SW00 instance 12 output value when input is below threshold - Linked variable Param_Id=86655 Is_Linked_Variable=1 Data_Path=vbelow0GEN@switch1_12",  // 657
    "1 SW00 instance 12 output value when input is above threshold - Linked variable Param_Id=86656 Is_Linked_Variable=1 Data_Path=vabove0GEN@switch1_12",  // 658
    "1 SW00 instance 13 threshold input switch value - Linked variable Param_Id=87281 Is_Linked_Variable=1 Data_Path=thold0GEN@switch1_13",  // 659
    "1 SW00 instance 13 output value when input is below threshold - Linked variable Param_Id=87282 Is_Linked_Variable=1 Data_Path=vbelow0GEN@switch1_13",  // 660
    "1 SW00 instance 13 output value when input is above threshold - Linked variable Param_Id=87283 Is_Linked_Variable=1 Data_Path=vabove0GEN@switch1_13",  // 661
    "1 SW00 instance 14 threshold input switch value - Linked variable Param_Id=86704 Is_Linked_Variable=1 Data_Path=thold0GEN@switch1_14",  // 662
    "1 SW00 instance 14 output value when input is below threshold - Linked variable Param_Id=86705 Is_Linked_Variable=1 Data_Path=vbelow0GEN@switch1_14",  // 663
    "1 SW00 instance 14 output value when input is above threshold - Linked variable Param_Id=86706 Is_Linked_Variable=1 Data_Path=vabove0GEN@switch1_14",  // 664
    "1 SW00 instance 15 threshold input switch value - Linked variable Param_Id=87049 Is_Linked_Variable=1 Data_Path=thold0GEN@switch1_15",  // 665
    "1 SW00 instance 15 output value when input is below threshold - Linked variable Param_Id=87050 Is_Linked_Variable=1 Data_Path=vbelow0GEN@switch1_15",  // 666
    "1 SW00 instance 15 output value when input is above threshold - Linked variable Param_Id=87051 Is_Linked_Variable=1 Data_Path=vabove0GEN@switch1_15",  // 667
    "1 SW00 instance 16 threshold input switch value - Linked variable Param_Id=88046 Is_Linked_Variable=1 Data_Path=thold0GEN@switch1_16",  // 668
    "1 SW00 instance 16 output value when input is below threshold - Linked variable Param_Id=88047 Is_Linked_Variable=1 Data_Path=vbelow0GEN@switch1_16",  // 669
    "1 SW00 instance 16 output value when input is above threshold - Linked variable Param_Id=88048 Is_Linked_Variable=1 Data_Path=vabove0GEN@switch1_16",  // 670
    "1 SW00 instance 17 threshold input switch value - Linked variable Param_Id=88054 Is_Linked_Variable=1 Data_Path=thold0GEN@switch1_17",  // 671
    "1 SW00 instance 17 output value when input is below threshold - Linked variable Param_Id=88055 Is_Linked_Variable=1 Data_Path=vbelow0GEN@switch1_17",  // 672
    "1 SW00 instance 17 output value when input is above threshold - Linked variable Param_Id=88056 Is_Linked_Variable=1 Data_Path=vabove0GEN@switch1_17",  // 673
    "1 EBPOT1 instance 1 duplicate of current at port 1 [A] Param_Id=86123 Data_Path=Iup@powersensor_elect",  // 674
    "1 EB3N03 instance 27 duplicate of potential at port 3 [V] Param_Id=85362 Data_Path=V1@3_ports_electrical_node_51",  // 675
    "1 EBAS03 instance 1 duplicate of input current signal [A] Param_Id=86424 Data_Path=I2@controlled_currentsource_1",  // 676
    "1 EB3N03 instance 27 duplicate of potential at port 3 [V] Param_Id=85364 Data_Path=V2@3_ports_electrical_node_51",  // 677
    "1 GENSUM1 instance 1 output sum at port 1 Param_Id=86466 Data_Path=output@dynamic_gen_addition",  // 678
    "1 THC000 instance 13 duplicate of temperature [degC] Param_Id=87080 Data_Path=t3@th_c_1",  // 679
    "1 THHF0 instance 15 heat flow rate at port 1 [W] Param_Id=88129 Data_Path=dh1@th_plug_4",  // 680
    "1 THC000 instance 13 temperature [degC] Param_Id=87076 Data_Path=t1@th_c_1",  // 681
    "1 THN02 instance 3 heat flow rate at port 3 [W] Param_Id=86594 Data_Path=dh3@th_three_ports_thermal_node_2",  // 682
    "1 THC000 instance 13 stored energy [J] Param_Id=87070 Data_Path=se@th_c_1",  // 683
    "0 HIDDEN Param_Id=87072",  // 684
    "1 THC000 instance 13 mass [kg] Param_Id=87074 Data_Path=calcmass@th_c_1",  // 685
    "1 THC000 instance 13 solid mass fraction Param_Id=87075 Data_Path=x@th_c_1",  // 686
    "1 EBVT01 instance 1 voltage measure [V] Param_Id=86274 Data_Path=vsig@component_1_1.voltmeter",  // 687
    "1 EBVT01 instance 1 output voltage [V] Param_Id=86270 Data_Path=U@component_1_1.voltmeter",  // 688
    "1 EBVT01 instance 1 output current [A] Param_Id=86271 Data_Path=I@component_1_1.voltmeter",  // 689
    "1 SIGRAND0 instance 4 random number Param_Id=86284 Data_Path=random@component_1_1.random",  // 690
    "1 JUN3P instance 11 output from summing junction Param_Id=86286 Data_Path=output@component_1_1.sum",  // 691
    "1 ZOH00 instance 2 sampled signal Param_Id=86314 Data_Path=output@component_1_1.sampler_1",  // 692
    "1 SIGRAND0 instance 5 random number Param_Id=86298 Data_Path=random@component_1_1.random_1",  // 693
    "1 JUN3P instance 12 output from summing junction Param_Id=86289 Data_Path=output@component_1_1.sum_1",  // 694
    "1 MUL00 instance 6 multiplied signal at port 2 Param_Id=86317 Data_Path=outp@component_1_1.multiplication",  // 695
    "1 QUAN0 instance 2 measured voltage Param_Id=86301 Data_Path=output@component_1_1.quantizer",  // 696
    "1 QUAN0 instance 2 quantizing resolution - Linked variable Param_Id=86300 Is_Linked_Variable=1 Data_Path=resol0GEN@component_1_1.quantizer",  // 697
    "1 SIGRAND0 instance 6 random number Param_Id=86310 Data_Path=random@component_1_1.random_2",  // 698
    "0 HIDDEN Param_Id=86313",  // 699
    "1 JUN3P instance 13 output from summing junction Param_Id=86320 Data_Path=output@component_1_1.sum_2",  // 700
    "1 CONS00 instance 2 output Param_Id=86324 Data_Path=out@component_1_1.constant",  // 701
    "1 CONS00 instance 2 constant value - Linked variable Param_Id=86323 Is_Linked_Variable=1 Data_Path=k0GEN@component_1_1.constant",  // 702
    "1 EBVT01 instance 2 voltage measure [V] Param_Id=87471 Data_Path=vsig@component_13.voltmeter",  // 703
    "1 EBVT01 instance 2 output voltage [V] Param_Id=87467 Data_Path=U@component_13.voltmeter",  // 704
    "1 EBVT01 instance 2 output current [A] Param_Id=87468 Data_Path=I@component_13.voltmeter",  // 705
    "1 SIGRAND0 instance 7 random number Param_Id=87481 Data_Path=random@component_13.random",  // 706
    "1 JUN3P instance 14 output from summing junction Param_Id=87483 Data_Path=output@component_13.sum",  // 707
    "1 ZOH00 instance 3 sampled signal Param_Id=87511 Data_Path=output@component_13.sampler_1",  // 708
    "1 SIGRAND0 instance 8 random number Param_Id=87495 Data_Path=random@component_13.random_1",  // 709
    "1 JUN3P instance 15 output from summing junction Param_Id=87486 Data_Path=output@component_13.sum_1",  // 710
    "1 MUL00 instance 7 multiplied signal at port 2 Param_Id=87514 Data_Path=outp@component_13.multiplication",  // 711
    "1 QUAN0 instance 3 measured voltage Param_Id=87498 Data_Path=output@component_13.quantizer",  // 712
    "1 QUAN0 instance 3 quantizing resolution - Linked variable Param_Id=87497 Is_Linked_Variable=1 Data_Path=resol0GEN@component_13.quantizer",  // 713
    "1 SIGRAND0 instance 9 random number Param_Id=87507 Data_Path=random@component_13.random_2",  // 714
    "0 HIDDEN Param_Id=87510",  // 715
    "1 JUN3P instance 16 output from summing junction Param_Id=87517 Data_Path=output@component_13.sum_2",  // 716
    "1 CONS00 instance 3 output Param_Id=87521 Data_Path=out@component_13.constant",  // 717
    "1 CONS00 instance 3 constant value - Linked variable Param_Id=87520 Is_Linked_Variable=1 Data_Path=k0GEN@component_13.constant",  // 718
    "1 EBVT01 instance 3 voltage measure [V] Param_Id=89667 Data_Path=vsig@component_6.voltmeter",  // 719
    "1 EBVT01 instance 3 output voltage [V] Param_Id=89663 Data_Path=U@component_6.voltmeter",  // 720
    "1 EBVT01 instance 3 output current [A] Param_Id=89664 Data_Path=I@component_6.voltmeter",  // 721
    "1 SIGRAND0 instance 10 random number Param_Id=89677 Data_Path=random@component_6.random",  // 722
    "1 JUN3P instance 17 output from summing junction Param_Id=89679 Data_Path=output@component_6.sum",  // 723
    "1 ZOH00 instance 4 sampled signal Param_Id=89707 Data_Path=output@component_6.sampler_1",  // 724
    "1 SIGRAND0 instance 11 random number Param_Id=89691 Data_Path=random@component_6.random_1",  // 725
    "1 JUN3P instance 18 output from summing junction Param_Id=89682 Data_Path=output@component_6.sum_1",  // 726
    "1 MUL00 instance 8 multiplied signal at port 2 Param_Id=89710 Data_Path=outp@component_6.multiplication",  // 727
    "1 QUAN0 instance 4 measured voltage Param_Id=89694 Data_Path=output@component_6.quantizer",  // 728
    "1 QUAN0 instance 4 quantizing resolution - Linked variable Param_Id=89693 Is_Linked_Variable=1 Data_Path=resol0GEN@component_6.quantizer",  // 729
    "1 SIGRAND0 instance 12 random number Param_Id=89703 Data_Path=random@component_6.random_2",  // 730
    "0 HIDDEN Param_Id=89706",  // 731
    "1 JUN3P instance 19 output from summing junction Param_Id=89713 Data_Path=output@component_6.sum_2",  // 732
    "1 CONS00 instance 4 output Param_Id=89717 Data_Path=out@component_6.constant",  // 733
    "1 CONS00 instance 4 constant value - Linked variable Param_Id=89716 Is_Linked_Variable=1 Data_Path=k0GEN@component_6.constant",  // 734
    "1 EBVT01 instance 4 voltage measure [V] Param_Id=86363 Data_Path=vsig@component_8.voltmeter",  // 735
    "1 EBVT01 instance 4 output voltage [V] Param_Id=86359 Data_Path=U@component_8.voltmeter",  // 736
    "1 EBVT01 instance 4 output current [A] Param_Id=86360 Data_Path=I@component_8.voltmeter",  // 737
    "1 SIGRAND0 instance 13 random number Param_Id=86373 Data_Path=random@component_8.random",  // 738
    "1 JUN3P instance 20 output from summing junction Param_Id=86375 Data_Path=output@component_8.sum",  // 739
    "1 ZOH00 instance 5 sampled signal Param_Id=86403 Data_Path=output@component_8.sampler_1",  // 740
    "1 SIGRAND0 instance 14 random number Param_Id=86387 Data_Path=random@component_8.random_1",  // 741
    "1 JUN3P instance 21 output from summing junction Param_Id=86378 Data_Path=output@component_8.sum_1",  // 742
    "1 MUL00 instance 9 multiplied signal at port 2 Param_Id=86406 Data_Path=outp@component_8.multiplication",  // 743
    "1 QUAN0 instance 5 measured voltage Param_Id=86390 Data_Path=output@component_8.quantizer",  // 744
    "1 QUAN0 instance 5 quantizing resolution - Linked variable Param_Id=86389 Is_Linked_Variable=1 Data_Path=resol0GEN@component_8.quantizer",  // 745
    "1 SIGRAND0 instance 15 random number Param_Id=86399 Data_Path=random@component_8.random_2",  // 746
    "0 HIDDEN Param_Id=86402",  // 747
    "1 JUN3P instance 22 output from summing junction Param_Id=86409 Data_Path=output@component_8.sum_2",  // 748
    "1 CONS00 instance 5 output Param_Id=86413 Data_Path=out@component_8.constant",  // 749
    "1 CONS00 instance 5 constant value - Linked variable Param_Id=86412 Is_Linked_Variable=1 Data_Path=k0GEN@component_8.constant",  // 750
    "1 EBVT01 instance 5 voltage measure [V] Param_Id=89469 Data_Path=vsig@component_9.voltmeter",  // 751
    "1 EBVT01 instance 5 output voltage [V] Param_Id=89465 Data_Path=U@component_9.voltmeter",  // 752
    "1 EBVT01 instance 5 output current [A] Param_Id=89466 Data_Path=I@component_9.voltmeter",  // 753
    "1 SIGRAND0 instance 16 random number Param_Id=89479 Data_Path=random@component_9.random",  // 754
    "1 JUN3P instance 23 output from summing junction Param_Id=89481 Data_Path=output@component_9.sum",  // 755
    "1 ZOH00 instance 6 sampled signal Param_Id=89509 Data_Path=output@component_9.sampler_1",  // 756
    "1 SIGRAND0 instance 17 random number Param_Id=89493 Data_Path=random@component_9.random_1",  // 757
    "1 JUN3P instance 24 output from summing junction Param_Id=89484 Data_Path=output@component_9.sum_1",  // 758
    "1 MUL00 instance 10 multiplied signal at port 2 Param_Id=89512 Data_Path=outp@component_9.multiplication",  // 759
    "1 QUAN0 instance 6 measured voltage Param_Id=89496 Data_Path=output@component_9.quantizer",  // 760
    "1 QUAN0 instance 6 quantizing resolution - Linked variable Param_Id=89495 Is_Linked_Variable=1 Data_Path=resol0GEN@component_9.quantizer",  // 761
    "1 SIGRAND0 instance 18 random number Param_Id=89505 Data_Path=random@component_9.random_2",  // 762
    "0 HIDDEN Param_Id=89508",  // 763
    "1 JUN3P instance 25 output from summing junction Param_Id=89515 Data_Path=output@component_9.sum_2",  // 764
    "1 CONS00 instance 6 output Param_Id=89519 Data_Path=out@component_9.constant",  // 765
    "1 CONS00 instance 6 constant value - Linked variable Param_Id=89518 Is_Linked_Variable=1 Data_Path=k0GEN@component_9.constant",  // 766
    "1 EBVT01 instance 6 voltage measure [V] Param_Id=86166 Data_Path=vsig@component_10.voltmeter",  // 767
    "1 EBVT01 instance 6 output voltage [V] Param_Id=86162 Data_Path=U@component_10.voltmeter",  // 768
    "1 EBVT01 instance 6 output current [A] Param_Id=86163 Data_Path=I@component_10.voltmeter",  // 769
    "1 SIGRAND0 instance 19 random number Param_Id=86176 Data_Path=random@component_10.random",  // 770
    "1 JUN3P instance 26 output from summing junction Param_Id=86178 Data_Path=output@component_10.sum",  // 771
    "1 ZOH00 instance 7 sampled signal Param_Id=86206 Data_Path=output@component_10.sampler_1",  // 772
    "1 SIGRAND0 instance 20 random number Param_Id=86190 Data_Path=random@component_10.random_1",  // 773
    "1 JUN3P instance 27 output from summing junction Param_Id=86181 Data_Path=output@component_10.sum_1",  // 774
    "1 MUL00 instance 11 multiplied signal at port 2 Param_Id=86209 Data_Path=outp@component_10.multiplication",  // 775
    "1 QUAN0 instance 7 measured voltage Param_Id=86193 Data_Path=output@component_10.quantizer",  // 776
    "1 QUAN0 instance 7 quantizing resolution - Linked variable Param_Id=86192 Is_Linked_Variable=1 Data_Path=resol0GEN@component_10.quantizer",  // 777
    "1 SIGRAND0 instance 21 random number Param_Id=86202 Data_Path=random@component_10.random_2",  // 778
    "0 HIDDEN Param_Id=86205",  // 779
    "1 JUN3P instance 28 output from summing junction Param_Id=86212 Data_Path=output@component_10.sum_2",  // 780
    "1 CONS00 instance 7 output Param_Id=86216 Data_Path=out@component_10.constant",  // 781
    "1 CONS00 instance 7 constant value - Linked variable Param_Id=86215 Is_Linked_Variable=1 Data_Path=k0GEN@component_10.constant",  // 782
    "1 EBVT01 instance 7 voltage measure [V] Param_Id=89747 Data_Path=vsig@component_11.voltmeter",  // 783
    "1 EBVT01 instance 7 output voltage [V] Param_Id=89743 Data_Path=U@component_11.voltmeter",  // 784
    "1 EBVT01 instance 7 output current [A] Param_Id=89744 Data_Path=I@component_11.voltmeter",  // 785
    "1 SIGRAND0 instance 22 random number Param_Id=89757 Data_Path=random@component_11.random",  // 786
    "1 JUN3P instance 29 output from summing junction Param_Id=89759 Data_Path=output@component_11.sum",  // 787
    "1 ZOH00 instance 8 sampled signal Param_Id=89787 Data_Path=output@component_11.sampler_1",  // 788
    "1 SIGRAND0 instance 23 random number Param_Id=89771 Data_Path=random@component_11.random_1",  // 789
    "1 JUN3P instance 30 output from summing junction Param_Id=89762 Data_Path=output@component_11.sum_1",  // 790
    "1 MUL00 instance 12 multiplied signal at port 2 Param_Id=89790 Data_Path=outp@component_11.multiplication",  // 791
    "1 QUAN0 instance 8 measured voltage Param_Id=89774 Data_Path=output@component_11.quantizer",  // 792
    "1 QUAN0 instance 8 quantizing resolution - Linked variable Param_Id=89773 Is_Linked_Variable=1 Data_Path=resol0GEN@component_11.quantizer",  // 793
    "1 SIGRAND0 instance 24 random number Param_Id=89783 Data_Path=random@component_11.random_2",  // 794
    "0 HIDDEN Param_Id=89786",  // 795
    "1 JUN3P instance 31 output from summing junction Param_Id=89793 Data_Path=output@component_11.sum_2",  // 796
    "1 CONS00 instance 8 output Param_Id=89797 Data_Path=out@component_11.constant",  // 797
    "1 CONS00 instance 8 constant value - Linked variable Param_Id=89796 Is_Linked_Variable=1 Data_Path=k0GEN@component_11.constant",  // 798
    "1 EBVT01 instance 8 voltage measure [V] Param_Id=87200 Data_Path=vsig@component_12.voltmeter",  // 799
    "1 EBVT01 instance 8 output voltage [V] Param_Id=87196 Data_Path=U@component_12.voltmeter",  // 800
    "1 EBVT01 instance 8 output current [A] Param_Id=87197 Data_Path=I@component_12.voltmeter",  // 801
    "1 SIGRAND0 instance 25 random number Param_Id=87210 Data_Path=random@component_12.random",  // 802
    "1 JUN3P instance 32 output from summing junction Param_Id=87212 Data_Path=output@component_12.sum",  // 803
    "1 ZOH00 instance 9 sampled signal Param_Id=87240 Data_Path=output@component_12.sampler_1",  // 804
    "1 SIGRAND0 instance 26 random number Param_Id=87224 Data_Path=random@component_12.random_1",  // 805
    "1 JUN3P instance 33 output from summing junction Param_Id=87215 Data_Path=output@component_12.sum_1",  // 806
    "1 MUL00 instance 13 multiplied signal at port 2 Param_Id=87243 Data_Path=outp@component_12.multiplication",  // 807
    "1 QUAN0 instance 9 measured voltage Param_Id=87227 Data_Path=output@component_12.quantizer",  // 808
    "1 QUAN0 instance 9 quantizing resolution - Linked variable Param_Id=87226 Is_Linked_Variable=1 Data_Path=resol0GEN@component_12.quantizer",  // 809
    "1 SIGRAND0 instance 27 random number Param_Id=87236 Data_Path=random@component_12.random_2",  // 810
    "0 HIDDEN Param_Id=87239",  // 811
    "1 JUN3P instance 34 output from summing junction Param_Id=87246 Data_Path=output@component_12.sum_2",  // 812
    "1 CONS00 instance 9 output Param_Id=87250 Data_Path=out@component_12.constant",  // 813
    "1 CONS00 instance 9 constant value - Linked variable Param_Id=87249 Is_Linked_Variable=1 Data_Path=k0GEN@component_12.constant",  // 814
    "1 EB4N01 instance 1 duplicate of potential at port 1 [V] Param_Id=87140 Data_Path=V3@4_ports_electrical_node",  // 815
    "1 EBPS03 instance 1 sign reversed duplicate of current at port 2 [A] Param_Id=88360 Data_Path=I1@controlled_powersource_or_sink",  // 816
    "1 EBPOT1 instance 1 duplicate of potential at port 3 [V] Param_Id=86120 Data_Path=Vup@powersensor_elect",  // 817
    "1 EBPS03 instance 1 current at port 2 [A] Param_Id=88362 Data_Path=I2@controlled_powersource_or_sink",  // 818
    "1 SGN10 instance 1 sign reversed duplicate of input signal at port 2 Param_Id=88419 Data_Path=outp@signreverse",  // 819
    "1 EBPS03 instance 1 output voltage [V] Param_Id=88357 Data_Path=U@controlled_powersource_or_sink",  // 820
    "1 EBPS03 instance 1 power (>0: generator) [W] Param_Id=88358 Data_Path=P@controlled_powersource_or_sink",  // 821
    "1 EBPS03 instance 1 output current [A] Param_Id=88359 Data_Path=I@controlled_powersource_or_sink",  // 822
    "1 EBPOT1 instance 1 signal output Param_Id=86122 Data_Path=output@powersensor_elect",  // 823
    "1 EBPOT1 instance 1 power [W] Param_Id=86113 Data_Path=P@powersensor_elect",  // 824
    "1 EBPOT1 instance 1 positive power [W] Param_Id=86114 Data_Path=Ppos@powersensor_elect",  // 825
    "1 EBPOT1 instance 1 negative power [W] Param_Id=86115 Data_Path=Pneg@powersensor_elect",  // 826
    "1 EBPOT1 instance 1 energy [J] Param_Id=86116 Data_Path=En@powersensor_elect",  // 827
    "1 EBPOT1 instance 1 positive energy [J] Param_Id=86117 Data_Path=Enpos@powersensor_elect",  // 828
    "1 EBPOT1 instance 1 negative energy [J] Param_Id=86118 Data_Path=Enneg@powersensor_elect",  // 829
    "1 EB4N01 instance 1 duplicate of potential at port 1 [V] Param_Id=87138 Data_Path=V2@4_ports_electrical_node",  // 830
    "1 EBAS03 instance 1 sign reversed duplicate of input current signal [A] Param_Id=86422 Data_Path=I1@controlled_currentsource_1",  // 831
    "1 EBAS03 instance 1 output voltage [V] Param_Id=86420 Data_Path=U@controlled_currentsource_1",  // 832
    "1 EBAS03 instance 1 output current [A] Param_Id=86421 Data_Path=I@controlled_currentsource_1",  // 833
    "1 EBZV01 instance 1 zero volt voltage [V] Param_Id=88999 Data_Path=V1@potential_reference_1",  // 834
    "1 EB4N01 instance 1 current at port 1 [A] Param_Id=87136 Data_Path=I1@4_ports_electrical_node",  // 835
    "1 ESCSDCDCI06 instance 1 input voltage [V] Param_Id=89853 Data_Path=Uin@DC_DC_converter",  // 836
    "1 ESCSDCDCI06 instance 1 input current [A] Param_Id=89854 Data_Path=Iin@DC_DC_converter",  // 837
    "1 ESCSDCDCI06 instance 1 output voltage [V] Param_Id=89855 Data_Path=Uout@DC_DC_converter",  // 838
    "1 ESCSDCDCI06 instance 1 output current [A] Param_Id=89856 Data_Path=Iout@DC_DC_converter",  // 839
    "1 ESCSDCDCI06 instance 1 voltage elevation ratio Param_Id=89857 Data_Path=Ku@DC_DC_converter",  // 840
    "0 HIDDEN Param_Id=89858",  // 841
    "0 HIDDEN Param_Id=89859",  // 842
    "1 ESCSDCDCI06 instance 2 input voltage [V] Param_Id=88321 Data_Path=Uin@DC_DC_converter_1",  // 843
    "1 ESCSDCDCI06 instance 2 input current [A] Param_Id=88322 Data_Path=Iin@DC_DC_converter_1",  // 844
    "1 ESCSDCDCI06 instance 2 output voltage [V] Param_Id=88323 Data_Path=Uout@DC_DC_converter_1",  // 845
    "1 ESCSDCDCI06 instance 2 output current [A] Param_Id=88324 Data_Path=Iout@DC_DC_converter_1",  // 846
    "1 ESCSDCDCI06 instance 2 voltage elevation ratio Param_Id=88325 Data_Path=Ku@DC_DC_converter_1",  // 847
    "0 HIDDEN Param_Id=88326",  // 848
    "0 HIDDEN Param_Id=88327",  // 849
    "1 ESCSDCDCI06 instance 3 input voltage [V] Param_Id=88457 Data_Path=Uin@DC_DC_converter_2",  // 850
    "1 ESCSDCDCI06 instance 3 input current [A] Param_Id=88458 Data_Path=Iin@DC_DC_converter_2",  // 851
    "1 ESCSDCDCI06 instance 3 output voltage [V] Param_Id=88459 Data_Path=Uout@DC_DC_converter_2",  // 852
    "1 ESCSDCDCI06 instance 3 output current [A] Param_Id=88460 Data_Path=Iout@DC_DC_converter_2",  // 853
    "1 ESCSDCDCI06 instance 3 voltage elevation ratio Param_Id=88461 Data_Path=Ku@DC_DC_converter_2",  // 854
    "0 HIDDEN Param_Id=88462",  // 855
    "0 HIDDEN Param_Id=88463",  // 856
    "1 ESCSDCDCI06 instance 4 input voltage [V] Param_Id=89815 Data_Path=Uin@DC_DC_converter_3",  // 857
    "1 ESCSDCDCI06 instance 4 input current [A] Param_Id=89816 Data_Path=Iin@DC_DC_converter_3",  // 858
    "1 ESCSDCDCI06 instance 4 output voltage [V] Param_Id=89817 Data_Path=Uout@DC_DC_converter_3",  // 859
    "1 ESCSDCDCI06 instance 4 output current [A] Param_Id=89818 Data_Path=Iout@DC_DC_converter_3",  // 860
    "1 ESCSDCDCI06 instance 4 voltage elevation ratio Param_Id=89819 Data_Path=Ku@DC_DC_converter_3",  // 861
    "0 HIDDEN Param_Id=89820",  // 862
    "0 HIDDEN Param_Id=89821",  // 863
    "1 ESCSDCDCI06 instance 5 input voltage [V] Param_Id=86514 Data_Path=Uin@DC_DC_converter_5",  // 864
    "1 ESCSDCDCI06 instance 5 input current [A] Param_Id=86515 Data_Path=Iin@DC_DC_converter_5",  // 865
    "1 ESCSDCDCI06 instance 5 output voltage [V] Param_Id=86516 Data_Path=Uout@DC_DC_converter_5",  // 866
    "1 ESCSDCDCI06 instance 5 output current [A] Param_Id=86517 Data_Path=Iout@DC_DC_converter_5",  // 867
    "1 ESCSDCDCI06 instance 5 voltage elevation ratio Param_Id=86518 Data_Path=Ku@DC_DC_converter_5",  // 868
    "0 HIDDEN Param_Id=86519",  // 869
    "0 HIDDEN Param_Id=86520",  // 870
    "1 ESCSDCDCI06 instance 6 input voltage [V] Param_Id=87941 Data_Path=Uin@DC_DC_converter_4",  // 871
    "1 ESCSDCDCI06 instance 6 input current [A] Param_Id=87942 Data_Path=Iin@DC_DC_converter_4",  // 872
    "1 ESCSDCDCI06 instance 6 output voltage [V] Param_Id=87943 Data_Path=Uout@DC_DC_converter_4",  // 873
    "1 ESCSDCDCI06 instance 6 output current [A] Param_Id=87944 Data_Path=Iout@DC_DC_converter_4",  // 874
    "1 ESCSDCDCI06 instance 6 voltage elevation ratio Param_Id=87945 Data_Path=Ku@DC_DC_converter_4",  // 875
    "0 HIDDEN Param_Id=87946",  // 876
    "0 HIDDEN Param_Id=87947",  // 877
    "1 ESCSDCDCI06 instance 7 input voltage [V] Param_Id=88180 Data_Path=Uin@DC_DC_converter_6",  // 878
    "1 ESCSDCDCI06 instance 7 input current [A] Param_Id=88181 Data_Path=Iin@DC_DC_converter_6",  // 879
    "1 ESCSDCDCI06 instance 7 output voltage [V] Param_Id=88182 Data_Path=Uout@DC_DC_converter_6",  // 880
    "1 ESCSDCDCI06 instance 7 output current [A] Param_Id=88183 Data_Path=Iout@DC_DC_converter_6",  // 881
    "1 ESCSDCDCI06 instance 7 voltage elevation ratio Param_Id=88184 Data_Path=Ku@DC_DC_converter_6",  // 882
    "0 HIDDEN Param_Id=88185",  // 883
    "0 HIDDEN Param_Id=88186",  // 884
    "1 ESCSDCDCI06 instance 8 input voltage [V] Param_Id=87994 Data_Path=Uin@DC_DC_converter_7",  // 885
    "1 ESCSDCDCI06 instance 8 input current [A] Param_Id=87995 Data_Path=Iin@DC_DC_converter_7",  // 886
    "1 ESCSDCDCI06 instance 8 output voltage [V] Param_Id=87996 Data_Path=Uout@DC_DC_converter_7",  // 887
    "1 ESCSDCDCI06 instance 8 output current [A] Param_Id=87997 Data_Path=Iout@DC_DC_converter_7",  // 888
    "1 ESCSDCDCI06 instance 8 voltage elevation ratio Param_Id=87998 Data_Path=Ku@DC_DC_converter_7",  // 889
    "0 HIDDEN Param_Id=87999",  // 890
    "0 HIDDEN Param_Id=88000",  // 891
    "1 ESSBATCA01 instance 1 state of charge [%] Param_Id=86903 Data_Path=soc@BatCellGene",  // 892
    "1 ESSBATCA01 instance 1 input voltage [V] Param_Id=86904 Data_Path=U@BatCellGene",  // 893
    "1 ESSBATCA01 instance 1 input current [A] Param_Id=86905 Data_Path=I@BatCellGene",  // 894
    "1 ESSBATCA01 instance 1 reference cell current [A] Param_Id=86906 Data_Path=Icellref@BatCellGene",  // 895
    "1 ESSBATCA01 instance 1 capacity [Ah] Param_Id=86908 Data_Path=Q@BatCellGene",  // 896
    "1 ESSBATCA01 instance 1 faradic efficiency [fraction] Param_Id=86909 Data_Path=faradeff@BatCellGene",  // 897
    "1 ESSBATCA01 instance 1 open circuit voltage [V] Param_Id=86911 Data_Path=ocv@BatCellGene",  // 898
    "1 ESSBATCA01 instance 1 charge open circuit voltage [V] Param_Id=86912 Data_Path=ocvc@BatCellGene",  // 899
    "1 ESSBATCA01 instance 1 discharge open circuit voltage [V] Param_Id=86913 Data_Path=ocvd@BatCellGene",  // 900
    "1 ESSBATCA01 instance 1 equilibrium open circuit voltage [V] Param_Id=86914 Data_Path=ocveq@BatCellGene",  // 901
    "1 ESSBATCA01 instance 1 entropic coefficient [V/degC] Param_Id=86915 Data_Path=dUdT@BatCellGene",  // 902
    "1 ESSBATCA01 instance 1 ohmic resistance [Ohm] Param_Id=86916 Data_Path=Rohm@BatCellGene",  // 903
    "1 ESSBATCA01 instance 1 charge ohmic resistance [Ohm] Param_Id=86917 Data_Path=Rohmc@BatCellGene",  // 904
    "1 ESSBATCA01 instance 1 discharge ohmic resistance [Ohm] Param_Id=86918 Data_Path=Rohmd@BatCellGene",  // 905
    "1 ESSBATCA01 instance 1 charge transfer resistance [Ohm] Param_Id=86919 Data_Path=Rct@BatCellGene",  // 906
    "1 ESSBATCA01 instance 1 charge transfer capacitance [F] Param_Id=86920 Data_Path=Cct@BatCellGene",  // 907
    "1 ESSBATCA01 instance 1 diffusion steady-state resistance [Ohm] Param_Id=86921 Data_Path=dssr@BatCellGene",  // 908
    "1 ESSBATCA01 instance 1 diffusion time coefficient [s] Param_Id=86922 Data_Path=dtc@BatCellGene",  // 909
    "1 ESSBATCA01 instance 1 diffusion impedance imaginary part at Warburg lowest pulsation [Ohm] Param_Id=86923 Data_Path=rwlp@BatCellGene",  // 910
    "1 ESSBATCA01 instance 1 diffusion Warburg lowest pulsation [rad/s] Param_Id=86924 Data_Path=wlp@BatCellGene",  // 911
    "1 ESSBATCA01 instance 1 diffusion Warburg highest pulsation [rad/s] Param_Id=86925 Data_Path=whp@BatCellGene",  // 912
    "1 ESSBATCA01 instance 1 diffusion resistance [Ohm] Param_Id=86926 Data_Path=Rdiff@BatCellGene",  // 913
    "1 ESSBATCA01 instance 1 diffusion capacitance [F] Param_Id=86927 Data_Path=Cdiff@BatCellGene",  // 914
    "1 ESSBATCA01 instance 1 heat released by positive decomposition [W] Param_Id=86928 Data_Path=Phipos@BatCellGene",  // 915
    "1 ESSBATCA01 instance 1 heat released by negative decomposition [W] Param_Id=86929 Data_Path=Phineg@BatCellGene",  // 916
    "1 ESSBATCA01 instance 1 heat released by SEI stabilization [W] Param_Id=86930 Data_Path=Phisei@BatCellGene",  // 917
    "1 ESSBATCA01 instance 1 heat released by electrolyte decomposition [W] Param_Id=86931 Data_Path=Phie@BatCellGene",  // 918
    "1 ESSBATCA01 instance 1 heat released due to pressure change in the cell [W] Param_Id=86932 Data_Path=Phivent@BatCellGene",  // 919
    "1 ESSBATCA01 instance 1 heat released by self-discharge [W] Param_Id=86933 Data_Path=Phiec@BatCellGene",  // 920
    "1 ESSBATCA01 instance 1 self-discharge current [A] Param_Id=86934 Data_Path=Itr@BatCellGene",  // 921
    "1 ESSBATCA01 instance 1 internal pressure [barA] Param_Id=86945 Data_Path=P@BatCellGene",  // 922
    "1 ESSBATCA01 instance 1 venting pressure [barA] Param_Id=86947 Data_Path=Pvent@BatCellGene",  // 923
    "1 ESSBATCA01 instance 1 venting temperature [K] Param_Id=86948 Data_Path=Tvent@BatCellGene",  // 924
    "1 ESSBATCA01 instance 1 venting gas velocity [m/s] Param_Id=86949 Data_Path=Vvent@BatCellGene",  // 925
    "1 ESSBATCA01 instance 1 venting Mach number Param_Id=86950 Data_Path=M@BatCellGene",  // 926
    "1 ESSBATCA01 instance 1 residual capacity fraction Param_Id=86951 Data_Path=fracQtr@BatCellGene",  // 927
    "1 ESSBATCA01 instance 1 instantaneous capacity aging rate [%/week] Param_Id=86954 Data_Path=dsohcvar@BatCellGene",  // 928
    "1 ESSBATCA01 instance 1 instantaneous resistance aging rate [%/week] Param_Id=86955 Data_Path=dsohrvar@BatCellGene",  // 929
    "1 ESSBATCA01 instance 1 capacity ratio [%] Param_Id=86956 Data_Path=ratioQ@BatCellGene",  // 930
    "1 ESSBATCA01 instance 1 ohmic resistance ratio [%] Param_Id=86957 Data_Path=ratioRohm@BatCellGene",  // 931
    "1 ESSBATCA01 instance 1 charge transfer resistance ratio [%] Param_Id=86958 Data_Path=ratioRct@BatCellGene",  // 932
    "1 ESSBATCA01 instance 1 diffusion resistance ratio [%] Param_Id=86959 Data_Path=ratioRdiff@BatCellGene",  // 933
    "1 ESSBATCA01 instance 1 calendar aging pre-exponential factor Param_Id=86960 Data_Path=Bcal@BatCellGene",  // 934
    "1 ESSBATCA01 instance 1 calendar aging time exponent Param_Id=86961 Data_Path=zcal@BatCellGene",  // 935
    "1 ESSBATCA01 instance 1 calendar aging activation energy [J/mol] Param_Id=86962 Data_Path=Eacal@BatCellGene",  // 936
    "1 ESSBATCA01 instance 1 cycle aging Arrhenius mechanism pre-exponential factor Param_Id=86963 Data_Path=BcycA@BatCellGene",  // 937
    "1 ESSBATCA01 instance 1 cycle aging side reaction pre-power factor Param_Id=86964 Data_Path=BcycSR@BatCellGene",  // 938
    "1 ESSBATCA01 instance 1 cycle aging side reaction acceleration coefficient Param_Id=86965 Data_Path=alphacycSR@BatCellGene",  // 939
    "1 ESSBATCA01 instance 1 cycle aging side reaction power exponent Param_Id=86966 Data_Path=betacycSR@BatCellGene",  // 940
    "1 ESSBATCA01 instance 1 cycle aging side reaction time exponent Param_Id=86967 Data_Path=zcycSR@BatCellGene",  // 941
    "1 ESSBATCA01 instance 1 derivative of capacity loss [%/s] Param_Id=86968 Data_Path=dQlossvar@BatCellGene",  // 942
    "1 ESSBATCA01 instance 1 derivative of resistance gain [%/s] Param_Id=86969 Data_Path=drgainvar@BatCellGene",  // 943
    "1 ESSBATCA01 instance 1 hysteresis voltage drop [V] Param_Id=86972 Data_Path=deltaUhyst@BatCellGene",  // 944
    "1 ESSBATCA01 instance 1 ohmic resistance voltage drop [V] Param_Id=86973 Data_Path=deltaUohm@BatCellGene",  // 945
    "1 ESSBATCA01 instance 1 charge transfer voltage drop [V] Param_Id=86975 Data_Path=deltaUct2@BatCellGene",  // 946
    "1 ESSBATCA01 instance 1 diffusion voltage drop [V] Param_Id=86976 Data_Path=deltaUdiff@BatCellGene",  // 947
    "1 ESSBATCA01 instance 1 diffusion total voltage drop [V] Param_Id=86977 Data_Path=deltaUdifftotal@BatCellGene",  // 948
    "1 ESSBATCA01 instance 1 total voltage drop [V] Param_Id=86978 Data_Path=deltaUtotal@BatCellGene",  // 949
    "1 ESSBATCA01 instance 1 faradic loss [W] Param_Id=86979 Data_Path=Phifaradeff@BatCellGene",  // 950
    "1 ESSBATCA01 instance 1 entropic heat flow rate [W] Param_Id=86980 Data_Path=PhidUdT@BatCellGene",  // 951
    "1 ESSBATCA01 instance 1 hysteresis loss [W] Param_Id=86981 Data_Path=Phihyst@BatCellGene",  // 952
    "1 ESSBATCA01 instance 1 ohmic resistance loss [W] Param_Id=86982 Data_Path=Phiohm@BatCellGene",  // 953
    "1 ESSBATCA01 instance 1 charge transfer loss [W] Param_Id=86983 Data_Path=Phict@BatCellGene",  // 954
    "1 ESSBATCA01 instance 1 diffusion loss [W] Param_Id=86984 Data_Path=Phidiff@BatCellGene",  // 955
    "1 ESSBATCA01 instance 1 thermal runaway heat flow rate [W] Param_Id=86985 Data_Path=Phitr@BatCellGene",  // 956
    "1 ESSBATCA01 instance 1 low current limit [A] Param_Id=86986 Data_Path=imin@BatCellGene",  // 957
    "1 ESSBATCA01 instance 1 high current limit [A] Param_Id=86987 Data_Path=imax@BatCellGene",  // 958
    "1 ESSBATCA01 instance 1 low voltage limit [V] Param_Id=86988 Data_Path=umin@BatCellGene",  // 959
    "1 ESSBATCA01 instance 1 high voltage limit [V] Param_Id=86989 Data_Path=umax@BatCellGene",  // 960
    "0 HIDDEN Param_Id=86990",  // 961
    "0 HIDDEN Param_Id=86991",  // 962
    "1 ESSBATCA01 instance 2 state of charge [%] Param_Id=85550 Data_Path=soc@BatCellGene_1",  // 963
    "1 ESSBATCA01 instance 2 input voltage [V] Param_Id=85551 Data_Path=U@BatCellGene_1",  // 964
    "1 ESSBATCA01 instance 2 input current [A] Param_Id=85552 Data_Path=I@BatCellGene_1",  // 965
    "1 ESSBATCA01 instance 2 reference cell current [A] Param_Id=85553 Data_Path=Icellref@BatCellGene_1",  // 966
    "1 ESSBATCA01 instance 2 capacity [Ah] Param_Id=85555 Data_Path=Q@BatCellGene_1",  // 967
    "1 ESSBATCA01 instance 2 faradic efficiency [fraction] Param_Id=85556 Data_Path=faradeff@BatCellGene_1",  // 968
    "1 ESSBATCA01 instance 2 open circuit voltage [V] Param_Id=85558 Data_Path=ocv@BatCellGene_1",  // 969
    "1 ESSBATCA01 instance 2 charge open circuit voltage [V] Param_Id=85559 Data_Path=ocvc@BatCellGene_1",  // 970
    "1 ESSBATCA01 instance 2 discharge open circuit voltage [V] Param_Id=85560 Data_Path=ocvd@BatCellGene_1",  // 971
    "1 ESSBATCA01 instance 2 equilibrium open circuit voltage [V] Param_Id=85561 Data_Path=ocveq@BatCellGene_1",  // 972
    "1 ESSBATCA01 instance 2 entropic coefficient [V/degC] Param_Id=85562 Data_Path=dUdT@BatCellGene_1",  // 973
    "1 ESSBATCA01 instance 2 ohmic resistance [Ohm] Param_Id=85563 Data_Path=Rohm@BatCellGene_1",  // 974
    "1 ESSBATCA01 instance 2 charge ohmic resistance [Ohm] Param_Id=85564 Data_Path=Rohmc@BatCellGene_1",  // 975
    "1 ESSBATCA01 instance 2 discharge ohmic resistance [Ohm] Param_Id=85565 Data_Path=Rohmd@BatCellGene_1",  // 976
    "1 ESSBATCA01 instance 2 charge transfer resistance [Ohm] Param_Id=85566 Data_Path=Rct@BatCellGene_1",  // 977
    "1 ESSBATCA01 instance 2 charge transfer capacitance [F] Param_Id=85567 Data_Path=Cct@BatCellGene_1",  // 978
    "1 ESSBATCA01 instance 2 diffusion steady-state resistance [Ohm] Param_Id=85568 Data_Path=dssr@BatCellGene_1",  // 979
    "1 ESSBATCA01 instance 2 diffusion time coefficient [s] Param_Id=85569 Data_Path=dtc@BatCellGene_1",  // 980
    "1 ESSBATCA01 instance 2 diffusion impedance imaginary part at Warburg lowest pulsation [Ohm] Param_Id=85570 Data_Path=rwlp@BatCellGene_1",  // 981
    "1 ESSBATCA01 instance 2 diffusion Warburg lowest pulsation [rad/s] Param_Id=85571 Data_Path=wlp@BatCellGene_1",  // 982
    "1 ESSBATCA01 instance 2 diffusion Warburg highest pulsation [rad/s] Param_Id=85572 Data_Path=whp@BatCellGene_1",  // 983
    "1 ESSBATCA01 instance 2 diffusion resistance [Ohm] Param_Id=85573 Data_Path=Rdiff@BatCellGene_1",  // 984
    "1 ESSBATCA01 instance 2 diffusion capacitance [F] Param_Id=85574 Data_Path=Cdiff@BatCellGene_1",  // 985
    "1 ESSBATCA01 instance 2 heat released by positive decomposition [W] Param_Id=85575 Data_Path=Phipos@BatCellGene_1",  // 986
    "1 ESSBATCA01 instance 2 heat released by negative decomposition [W] Param_Id=85576 Data_Path=Phineg@BatCellGene_1",  // 987
    "1 ESSBATCA01 instance 2 heat released by SEI stabilization [W] Param_Id=85577 Data_Path=Phisei@BatCellGene_1",  // 988
    "1 ESSBATCA01 instance 2 heat released by electrolyte decomposition [W] Param_Id=85578 Data_Path=Phie@BatCellGene_1",  // 989
    "1 ESSBATCA01 instance 2 heat released due to pressure change in the cell [W] Param_Id=85579 Data_Path=Phivent@BatCellGene_1",  // 990
    "1 ESSBATCA01 instance 2 heat released by self-discharge [W] Param_Id=85580 Data_Path=Phiec@BatCellGene_1",  // 991
    "1 ESSBATCA01 instance 2 self-discharge current [A] Param_Id=85581 Data_Path=Itr@BatCellGene_1",  // 992
    "1 ESSBATCA01 instance 2 internal pressure [barA] Param_Id=85592 Data_Path=P@BatCellGene_1",  // 993
    "1 ESSBATCA01 instance 2 venting pressure [barA] Param_Id=85594 Data_Path=Pvent@BatCellGene_1",  // 994
    "1 ESSBATCA01 instance 2 venting temperature [K] Param_Id=85595 Data_Path=Tvent@BatCellGene_1",  // 995
    "1 ESSBATCA01 instance 2 venting gas velocity [m/s] Param_Id=85596 Data_Path=Vvent@BatCellGene_1",  // 996
    "1 ESSBATCA01 instance 2 venting Mach number Param_Id=85597 Data_Path=M@BatCellGene_1",  // 997
    "1 ESSBATCA01 instance 2 residual capacity fraction Param_Id=85598 Data_Path=fracQtr@BatCellGene_1",  // 998
    "1 ESSBATCA01 instance 2 instantaneous capacity aging rate [%/week] Param_Id=85601 Data_Path=dsohcvar@BatCellGene_1",  // 999
    "1 ESSBATCA01 instance 2 instantaneous resistance aging rate [%/week] Param_Id=85602 Data_Path=dsohrvar@BatCellGene_1",  // 1000
    "1 ESSBATCA01 instance 2 capacity ratio [%] Param_Id=85603 Data_Path=ratioQ@BatCellGene_1",  // 1001
    "1 ESSBATCA01 instance 2 ohmic resistance ratio [%] Param_Id=85604 Data_Path=ratioRohm@BatCellGene_1",  // 1002
    "1 ESSBATCA01 instance 2 charge transfer resistance ratio [%] Param_Id=85605 Data_Path=ratioRct@BatCellGene_1",  // 1003
    "1 ESSBATCA01 instance 2 diffusion resistance ratio [%] Param_Id=85606 Data_Path=ratioRdiff@BatCellGene_1",  // 1004
    "1 ESSBATCA01 instance 2 calendar aging pre-exponential factor Param_Id=85607 Data_Path=Bcal@BatCellGene_1",  // 1005
    "1 ESSBATCA01 instance 2 calendar aging time exponent Param_Id=85608 Data_Path=zcal@BatCellGene_1",  // 1006
    "1 ESSBATCA01 instance 2 calendar aging activation energy [J/mol] Param_Id=85609 Data_Path=Eacal@BatCellGene_1",  // 1007
    "1 ESSBATCA01 instance 2 cycle aging Arrhenius mechanism pre-exponential factor Param_Id=85610 Data_Path=BcycA@BatCellGene_1",  // 1008
    "1 ESSBATCA01 instance 2 cycle aging side reaction pre-power factor Param_Id=85611 Data_Path=BcycSR@BatCellGene_1",  // 1009
    "1 ESSBATCA01 instance 2 cycle aging side reaction acceleration coefficient Param_Id=85612 Data_Path=alphacycSR@BatCellGene_1",  // 1010
    "1 ESSBATCA01 instance 2 cycle aging side reaction power exponent Param_Id=85613 Data_Path=betacycSR@BatCellGene_1",  // 1011
    "1 ESSBATCA01 instance 2 cycle aging side reaction time exponent Param_Id=85614 Data_Path=zcycSR@BatCellGene_1",  // 1012
    "1 ESSBATCA01 instance 2 derivative of capacity loss [%/s] Param_Id=85615 Data_Path=dQlossvar@BatCellGene_1",  // 1013
    "1 ESSBATCA01 instance 2 derivative of resistance gain [%/s] Param_Id=85616 Data_Path=drgainvar@BatCellGene_1",  // 1014
    "1 ESSBATCA01 instance 2 hysteresis voltage drop [V] Param_Id=85619 Data_Path=deltaUhyst@BatCellGene_1",  // 1015
    "1 ESSBATCA01 instance 2 ohmic resistance voltage drop [V] Param_Id=85620 Data_Path=deltaUohm@BatCellGene_1",  // 1016
    "1 ESSBATCA01 instance 2 charge transfer voltage drop [V] Param_Id=85622 Data_Path=deltaUct2@BatCellGene_1",  // 1017
    "1 ESSBATCA01 instance 2 diffusion voltage drop [V] Param_Id=85623 Data_Path=deltaUdiff@BatCellGene_1",  // 1018
    "1 ESSBATCA01 instance 2 diffusion total voltage drop [V] Param_Id=85624 Data_Path=deltaUdifftotal@BatCellGene_1",  // 1019
    "1 ESSBATCA01 instance 2 total voltage drop [V] Param_Id=85625 Data_Path=deltaUtotal@BatCellGene_1",  // 1020
    "1 ESSBATCA01 instance 2 faradic loss [W] Param_Id=85626 Data_Path=Phifaradeff@BatCellGene_1",  // 1021
    "1 ESSBATCA01 instance 2 entropic heat flow rate [W] Param_Id=85627 Data_Path=PhidUdT@BatCellGene_1",  // 1022
    "1 ESSBATCA01 instance 2 hysteresis loss [W] Param_Id=85628 Data_Path=Phihyst@BatCellGene_1",  // 1023
    "1 ESSBATCA01 instance 2 ohmic resistance loss [W] Param_Id=85629 Data_Path=Phiohm@BatCellGene_1",  // 1024
    "1 ESSBATCA01 instance 2 charge transfer loss [W] Param_Id=85630 Data_Path=Phict@BatCellGene_1",  // 1025
    "1 ESSBATCA01 instance 2 diffusion loss [W] Param_Id=85631 Data_Path=Phidiff@BatCellGene_1",  // 1026
    "1 ESSBATCA01 instance 2 thermal runaway heat flow rate [W] Param_Id=85632 Data_Path=Phitr@BatCellGene_1",  // 1027
    "1 ESSBATCA01 instance 2 low current limit [A] Param_Id=85633 Data_Path=imin@BatCellGene_1",  // 1028
    "1 ESSBATCA01 instance 2 high current limit [A] Param_Id=85634 Data_Path=imax@BatCellGene_1",  // 1029
    "1 ESSBATCA01 instance 2 low voltage limit [V] Param_Id=85635 Data_Path=umin@BatCellGene_1",  // 1030
    "1 ESSBATCA01 instance 2 high voltage limit [V] Param_Id=85636 Data_Path=umax@BatCellGene_1",  // 1031
    "0 HIDDEN Param_Id=85637",  // 1032
    "0 HIDDEN Param_Id=85638",  // 1033
    "1 ESSBATCA01 instance 3 state of charge [%] Param_Id=88615 Data_Path=soc@BatCellGene_2",  // 1034
    "1 ESSBATCA01 instance 3 input voltage [V] Param_Id=88616 Data_Path=U@BatCellGene_2",  // 1035
    "1 ESSBATCA01 instance 3 input current [A] Param_Id=88617 Data_Path=I@BatCellGene_2",  // 1036
    "1 ESSBATCA01 instance 3 reference cell current [A] Param_Id=88618 Data_Path=Icellref@BatCellGene_2",  // 1037
    "1 ESSBATCA01 instance 3 capacity [Ah] Param_Id=88620 Data_Path=Q@BatCellGene_2",  // 1038
    "1 ESSBATCA01 instance 3 faradic efficiency [fraction] Param_Id=88621 Data_Path=faradeff@BatCellGene_2",  // 1039
    "1 ESSBATCA01 instance 3 open circuit voltage [V] Param_Id=88623 Data_Path=ocv@BatCellGene_2",  // 1040
    "1 ESSBATCA01 instance 3 charge open circuit voltage [V] Param_Id=88624 Data_Path=ocvc@BatCellGene_2",  // 1041
    "1 ESSBATCA01 instance 3 discharge open circuit voltage [V] Param_Id=88625 Data_Path=ocvd@BatCellGene_2",  // 1042
    "1 ESSBATCA01 instance 3 equilibrium open circuit voltage [V] Param_Id=88626 Data_Path=ocveq@BatCellGene_2",  // 1043
    "1 ESSBATCA01 instance 3 entropic coefficient [V/degC] Param_Id=88627 Data_Path=dUdT@BatCellGene_2",  // 1044
    "1 ESSBATCA01 instance 3 ohmic resistance [Ohm] Param_Id=88628 Data_Path=Rohm@BatCellGene_2",  // 1045
    "1 ESSBATCA01 instance 3 charge ohmic resistance [Ohm] Param_Id=88629 Data_Path=Rohmc@BatCellGene_2",  // 1046
    "1 ESSBATCA01 instance 3 discharge ohmic resistance [Ohm] Param_Id=88630 Data_Path=Rohmd@BatCellGene_2",  // 1047
    "1 ESSBATCA01 instance 3 charge transfer resistance [Ohm] Param_Id=88631 Data_Path=Rct@BatCellGene_2",  // 1048
    "1 ESSBATCA01 instance 3 charge transfer capacitance [F] Param_Id=88632 Data_Path=Cct@BatCellGene_2",  // 1049
    "1 ESSBATCA01 instance 3 diffusion steady-state resistance [Ohm] Param_Id=88633 Data_Path=dssr@BatCellGene_2",  // 1050
    "1 ESSBATCA01 instance 3 diffusion time coefficient [s] Param_Id=88634 Data_Path=dtc@BatCellGene_2",  // 1051
    "1 ESSBATCA01 instance 3 diffusion impedance imaginary part at Warburg lowest pulsation [Ohm] Param_Id=88635 Data_Path=rwlp@BatCellGene_2",  // 1052
    "1 ESSBATCA01 instance 3 diffusion Warburg lowest pulsation [rad/s] Param_Id=88636 Data_Path=wlp@BatCellGene_2",  // 1053
    "1 ESSBATCA01 instance 3 diffusion Warburg highest pulsation [rad/s] Param_Id=88637 Data_Path=whp@BatCellGene_2",  // 1054
    "1 ESSBATCA01 instance 3 diffusion resistance [Ohm] Param_Id=88638 Data_Path=Rdiff@BatCellGene_2",  // 1055
    "1 ESSBATCA01 instance 3 diffusion capacitance [F] Param_Id=88639 Data_Path=Cdiff@BatCellGene_2",  // 1056
    "1 ESSBATCA01 instance 3 heat released by positive decomposition [W] Param_Id=88640 Data_Path=Phipos@BatCellGene_2",  // 1057
    "1 ESSBATCA01 instance 3 heat released by negative decomposition [W] Param_Id=88641 Data_Path=Phineg@BatCellGene_2",  // 1058
    "1 ESSBATCA01 instance 3 heat released by SEI stabilization [W] Param_Id=88642 Data_Path=Phisei@BatCellGene_2",  // 1059
    "1 ESSBATCA01 instance 3 heat released by electrolyte decomposition [W] Param_Id=88643 Data_Path=Phie@BatCellGene_2",  // 1060
    "1 ESSBATCA01 instance 3 heat released due to pressure change in the cell [W] Param_Id=88644 Data_Path=Phivent@BatCellGene_2",  // 1061
    "1 ESSBATCA01 instance 3 heat released by self-discharge [W] Param_Id=88645 Data_Path=Phiec@BatCellGene_2",  // 1062
    "1 ESSBATCA01 instance 3 self-discharge current [A] Param_Id=88646 Data_Path=Itr@BatCellGene_2",  // 1063
    "1 ESSBATCA01 instance 3 internal pressure [barA] Param_Id=88657 Data_Path=P@BatCellGene_2",  // 1064
    "1 ESSBATCA01 instance 3 venting pressure [barA] Param_Id=88659 Data_Path=Pvent@BatCellGene_2",  // 1065
    "1 ESSBATCA01 instance 3 venting temperature [K] Param_Id=88660 Data_Path=Tvent@BatCellGene_2",  // 1066
    "1 ESSBATCA01 instance 3 venting gas velocity [m/s] Param_Id=88661 Data_Path=Vvent@BatCellGene_2",  // 1067
    "1 ESSBATCA01 instance 3 venting Mach number Param_Id=88662 Data_Path=M@BatCellGene_2",  // 1068
    "1 ESSBATCA01 instance 3 residual capacity fraction Param_Id=88663 Data_Path=fracQtr@BatCellGene_2",  // 1069
    "1 ESSBATCA01 instance 3 instantaneous capacity aging rate [%/week] Param_Id=88666 Data_Path=dsohcvar@BatCellGene_2",  // 1070
    "1 ESSBATCA01 instance 3 instantaneous resistance aging rate [%/week] Param_Id=88667 Data_Path=dsohrvar@BatCellGene_2",  // 1071
    "1 ESSBATCA01 instance 3 capacity ratio [%] Param_Id=88668 Data_Path=ratioQ@BatCellGene_2",  // 1072
    "1 ESSBATCA01 instance 3 ohmic resistance ratio [%] Param_Id=88669 Data_Path=ratioRohm@BatCellGene_2",  // 1073
    "1 ESSBATCA01 instance 3 charge transfer resistance ratio [%] Param_Id=88670 Data_Path=ratioRct@BatCellGene_2",  // 1074
    "1 ESSBATCA01 instance 3 diffusion resistance ratio [%] Param_Id=88671 Data_Path=ratioRdiff@BatCellGene_2",  // 1075
    "1 ESSBATCA01 instance 3 calendar aging pre-exponential factor Param_Id=88672 Data_Path=Bcal@BatCellGene_2",  // 1076
    "1 ESSBATCA01 instance 3 calendar aging time exponent Param_Id=88673 Data_Path=zcal@BatCellGene_2",  // 1077
    "1 ESSBATCA01 instance 3 calendar aging activation energy [J/mol] Param_Id=88674 Data_Path=Eacal@BatCellGene_2",  // 1078
    "1 ESSBATCA01 instance 3 cycle aging Arrhenius mechanism pre-exponential factor Param_Id=88675 Data_Path=BcycA@BatCellGene_2",  // 1079
    "1 ESSBATCA01 instance 3 cycle aging side reaction pre-power factor Param_Id=88676 Data_Path=BcycSR@BatCellGene_2",  // 1080
    "1 ESSBATCA01 instance 3 cycle aging side reaction acceleration coefficient Param_Id=88677 Data_Path=alphacycSR@BatCellGene_2",  // 1081
    "1 ESSBATCA01 instance 3 cycle aging side reaction power exponent Param_Id=88678 Data_Path=betacycSR@BatCellGene_2",  // 1082
    "1 ESSBATCA01 instance 3 cycle aging side reaction time exponent Param_Id=88679 Data_Path=zcycSR@BatCellGene_2",  // 1083
    "1 ESSBATCA01 instance 3 derivative of capacity loss [%/s] Param_Id=88680 Data_Path=dQlossvar@BatCellGene_2",  // 1084
    "1 ESSBATCA01 instance 3 derivative of resistance gain [%/s] Param_Id=88681 Data_Path=drgainvar@BatCellGene_2",  // 1085
    "1 ESSBATCA01 instance 3 hysteresis voltage drop [V] Param_Id=88684 Data_Path=deltaUhyst@BatCellGene_2",  // 1086
    "1 ESSBATCA01 instance 3 ohmic resistance voltage drop [V] Param_Id=88685 Data_Path=deltaUohm@BatCellGene_2",  // 1087
    "1 ESSBATCA01 instance 3 charge transfer voltage drop [V] Param_Id=88687 Data_Path=deltaUct2@BatCellGene_2",  // 1088
    "1 ESSBATCA01 instance 3 diffusion voltage drop [V] Param_Id=88688 Data_Path=deltaUdiff@BatCellGene_2",  // 1089
    "1 ESSBATCA01 instance 3 diffusion total voltage drop [V] Param_Id=88689 Data_Path=deltaUdifftotal@BatCellGene_2",  // 1090
    "1 ESSBATCA01 instance 3 total voltage drop [V] Param_Id=88690 Data_Path=deltaUtotal@BatCellGene_2",  // 1091
    "1 ESSBATCA01 instance 3 faradic loss [W] Param_Id=88691 Data_Path=Phifaradeff@BatCellGene_2",  // 1092
    "1 ESSBATCA01 instance 3 entropic heat flow rate [W] Param_Id=88692 Data_Path=PhidUdT@BatCellGene_2",  // 1093
    "1 ESSBATCA01 instance 3 hysteresis loss [W] Param_Id=88693 Data_Path=Phihyst@BatCellGene_2",  // 1094
    "1 ESSBATCA01 instance 3 ohmic resistance loss [W] Param_Id=88694 Data_Path=Phiohm@BatCellGene_2",  // 1095
    "1 ESSBATCA01 instance 3 charge transfer loss [W] Param_Id=88695 Data_Path=Phict@BatCellGene_2",  // 1096
    "1 ESSBATCA01 instance 3 diffusion loss [W] Param_Id=88696 Data_Path=Phidiff@BatCellGene_2",  // 1097
    "1 ESSBATCA01 instance 3 thermal runaway heat flow rate [W] Param_Id=88697 Data_Path=Phitr@BatCellGene_2",  // 1098
    "1 ESSBATCA01 instance 3 low current limit [A] Param_Id=88698 Data_Path=imin@BatCellGene_2",  // 1099
    "1 ESSBATCA01 instance 3 high current limit [A] Param_Id=88699 Data_Path=imax@BatCellGene_2",  // 1100
    "1 ESSBATCA01 instance 3 low voltage limit [V] Param_Id=88700 Data_Path=umin@BatCellGene_2",  // 1101
    "1 ESSBATCA01 instance 3 high voltage limit [V] Param_Id=88701 Data_Path=umax@BatCellGene_2",  // 1102
    "0 HIDDEN Param_Id=88702",  // 1103
    "0 HIDDEN Param_Id=88703",  // 1104
    "1 ESSBATCA01 instance 4 state of charge [%] Param_Id=85928 Data_Path=soc@BatCellGene_3",  // 1105
    "1 ESSBATCA01 instance 4 input voltage [V] Param_Id=85929 Data_Path=U@BatCellGene_3",  // 1106
    "1 ESSBATCA01 instance 4 input current [A] Param_Id=85930 Data_Path=I@BatCellGene_3",  // 1107
    "1 ESSBATCA01 instance 4 reference cell current [A] Param_Id=85931 Data_Path=Icellref@BatCellGene_3",  // 1108
    "1 ESSBATCA01 instance 4 capacity [Ah] Param_Id=85933 Data_Path=Q@BatCellGene_3",  // 1109
    "1 ESSBATCA01 instance 4 faradic efficiency [fraction] Param_Id=85934 Data_Path=faradeff@BatCellGene_3",  // 1110
    "1 ESSBATCA01 instance 4 open circuit voltage [V] Param_Id=85936 Data_Path=ocv@BatCellGene_3",  // 1111
    "1 ESSBATCA01 instance 4 charge open circuit voltage [V] Param_Id=85937 Data_Path=ocvc@BatCellGene_3",  // 1112
    "1 ESSBATCA01 instance 4 discharge open circuit voltage [V] Param_Id=85938 Data_Path=ocvd@BatCellGene_3",  // 1113
    "1 ESSBATCA01 instance 4 equilibrium open circuit voltage [V] Param_Id=85939 Data_Path=ocveq@BatCellGene_3",  // 1114
    "1 ESSBATCA01 instance 4 entropic coefficient [V/degC] Param_Id=85940 Data_Path=dUdT@BatCellGene_3",  // 1115
    "1 ESSBATCA01 instance 4 ohmic resistance [Ohm] Param_Id=85941 Data_Path=Rohm@BatCellGene_3",  // 1116
    "1 ESSBATCA01 instance 4 charge ohmic resistance [Ohm] Param_Id=85942 Data_Path=Rohmc@BatCellGene_3",  // 1117
    "1 ESSBATCA01 instance 4 discharge ohmic resistance [Ohm] Param_Id=85943 Data_Path=Rohmd@BatCellGene_3",  // 1118
    "1 ESSBATCA01 instance 4 charge transfer resistance [Ohm] Param_Id=85944 Data_Path=Rct@BatCellGene_3",  // 1119
    "1 ESSBATCA01 instance 4 charge transfer capacitance [F] Param_Id=85945 Data_Path=Cct@BatCellGene_3",  // 1120
    "1 ESSBATCA01 instance 4 diffusion steady-state resistance [Ohm] Param_Id=85946 Data_Path=dssr@BatCellGene_3",  // 1121
    "1 ESSBATCA01 instance 4 diffusion time coefficient [s] Param_Id=85947 Data_Path=dtc@BatCellGene_3",  // 1122
    "1 ESSBATCA01 instance 4 diffusion impedance imaginary part at Warburg lowest pulsation [Ohm] Param_Id=85948 Data_Path=rwlp@BatCellGene_3",  // 1123
    "1 ESSBATCA01 instance 4 diffusion Warburg lowest pulsation [rad/s] Param_Id=85949 Data_Path=wlp@BatCellGene_3",  // 1124
    "1 ESSBATCA01 instance 4 diffusion Warburg highest pulsation [rad/s] Param_Id=85950 Data_Path=whp@BatCellGene_3",  // 1125
    "1 ESSBATCA01 instance 4 diffusion resistance [Ohm] Param_Id=85951 Data_Path=Rdiff@BatCellGene_3",  // 1126
    "1 ESSBATCA01 instance 4 diffusion capacitance [F] Param_Id=85952 Data_Path=Cdiff@BatCellGene_3",  // 1127
    "1 ESSBATCA01 instance 4 heat released by positive decomposition [W] Param_Id=85953 Data_Path=Phipos@BatCellGene_3",  // 1128
    "1 ESSBATCA01 instance 4 heat released by negative decomposition [W] Param_Id=85954 Data_Path=Phineg@BatCellGene_3",  // 1129
    "1 ESSBATCA01 instance 4 heat released by SEI stabilization [W] Param_Id=85955 Data_Path=Phisei@BatCellGene_3",  // 1130
    "1 ESSBATCA01 instance 4 heat released by electrolyte decomposition [W] Param_Id=85956 Data_Path=Phie@BatCellGene_3",  // 1131
    "1 ESSBATCA01 instance 4 heat released due to pressure change in the cell [W] Param_Id=85957 Data_Path=Phivent@BatCellGene_3",  // 1132
    "1 ESSBATCA01 instance 4 heat released by self-discharge [W] Param_Id=85958 Data_Path=Phiec@BatCellGene_3",  // 1133
    "1 ESSBATCA01 instance 4 self-discharge current [A] Param_Id=85959 Data_Path=Itr@BatCellGene_3",  // 1134
    "1 ESSBATCA01 instance 4 internal pressure [barA] Param_Id=85970 Data_Path=P@BatCellGene_3",  // 1135
    "1 ESSBATCA01 instance 4 venting pressure [barA] Param_Id=85972 Data_Path=Pvent@BatCellGene_3",  // 1136
    "1 ESSBATCA01 instance 4 venting temperature [K] Param_Id=85973 Data_Path=Tvent@BatCellGene_3",  // 1137
    "1 ESSBATCA01 instance 4 venting gas velocity [m/s] Param_Id=85974 Data_Path=Vvent@BatCellGene_3",  // 1138
    "1 ESSBATCA01 instance 4 venting Mach number Param_Id=85975 Data_Path=M@BatCellGene_3",  // 1139
    "1 ESSBATCA01 instance 4 residual capacity fraction Param_Id=85976 Data_Path=fracQtr@BatCellGene_3",  // 1140
    "1 ESSBATCA01 instance 4 instantaneous capacity aging rate [%/week] Param_Id=85979 Data_Path=dsohcvar@BatCellGene_3",  // 1141
    "1 ESSBATCA01 instance 4 instantaneous resistance aging rate [%/week] Param_Id=85980 Data_Path=dsohrvar@BatCellGene_3",  // 1142
    "1 ESSBATCA01 instance 4 capacity ratio [%] Param_Id=85981 Data_Path=ratioQ@BatCellGene_3",  // 1143
    "1 ESSBATCA01 instance 4 ohmic resistance ratio [%] Param_Id=85982 Data_Path=ratioRohm@BatCellGene_3",  // 1144
    "1 ESSBATCA01 instance 4 charge transfer resistance ratio [%] Param_Id=85983 Data_Path=ratioRct@BatCellGene_3",  // 1145
    "1 ESSBATCA01 instance 4 diffusion resistance ratio [%] Param_Id=85984 Data_Path=ratioRdiff@BatCellGene_3",  // 1146
    "1 ESSBATCA01 instance 4 calendar aging pre-exponential factor Param_Id=85985 Data_Path=Bcal@BatCellGene_3",  // 1147
    "1 ESSBATCA01 instance 4 calendar aging time exponent Param_Id=85986 Data_Path=zcal@BatCellGene_3",  // 1148
    "1 ESSBATCA01 instance 4 calendar aging activation energy [J/mol] Param_Id=85987 Data_Path=Eacal@BatCellGene_3",  // 1149
    "1 ESSBATCA01 instance 4 cycle aging Arrhenius mechanism pre-exponential factor Param_Id=85988 Data_Path=BcycA@BatCellGene_3",  // 1150
    "1 ESSBATCA01 instance 4 cycle aging side reaction pre-power factor Param_Id=85989 Data_Path=BcycSR@BatCellGene_3",  // 1151
    "1 ESSBATCA01 instance 4 cycle aging side reaction acceleration coefficient Param_Id=85990 Data_Path=alphacycSR@BatCellGene_3",  // 1152
    "1 ESSBATCA01 instance 4 cycle aging side reaction power exponent Param_Id=85991 Data_Path=betacycSR@BatCellGene_3",  // 1153
    "1 ESSBATCA01 instance 4 cycle aging side reaction time exponent Param_Id=85992 Data_Path=zcycSR@BatCellGene_3",  // 1154
    "1 ESSBATCA01 instance 4 derivative of capacity loss [%/s] Param_Id=85993 Data_Path=dQlossvar@BatCellGene_3",  // 1155
    "1 ESSBATCA01 instance 4 derivative of resistance gain [%/s] Param_Id=85994 Data_Path=drgainvar@BatCellGene_3",  // 1156
    "1 ESSBATCA01 instance 4 hysteresis voltage drop [V] Param_Id=85997 Data_Path=deltaUhyst@BatCellGene_3",  // 1157
    "1 ESSBATCA01 instance 4 ohmic resistance voltage drop [V] Param_Id=85998 Data_Path=deltaUohm@BatCellGene_3",  // 1158
    "1 ESSBATCA01 instance 4 charge transfer voltage drop [V] Param_Id=86000 Data_Path=deltaUct2@BatCellGene_3",  // 1159
    "1 ESSBATCA01 instance 4 diffusion voltage drop [V] Param_Id=86001 Data_Path=deltaUdiff@BatCellGene_3",  // 1160
    "1 ESSBATCA01 instance 4 diffusion total voltage drop [V] Param_Id=86002 Data_Path=deltaUdifftotal@BatCellGene_3",  // 1161
    "1 ESSBATCA01 instance 4 total voltage drop [V] Param_Id=86003 Data_Path=deltaUtotal@BatCellGene_3",  // 1162
    "1 ESSBATCA01 instance 4 faradic loss [W] Param_Id=86004 Data_Path=Phifaradeff@BatCellGene_3",  // 1163
    "1 ESSBATCA01 instance 4 entropic heat flow rate [W] Param_Id=86005 Data_Path=PhidUdT@BatCellGene_3",  // 1164
    "1 ESSBATCA01 instance 4 hysteresis loss [W] Param_Id=86006 Data_Path=Phihyst@BatCellGene_3",  // 1165
    "1 ESSBATCA01 instance 4 ohmic resistance loss [W] Param_Id=86007 Data_Path=Phiohm@BatCellGene_3",  // 1166
    "1 ESSBATCA01 instance 4 charge transfer loss [W] Param_Id=86008 Data_Path=Phict@BatCellGene_3",  // 1167
    "1 ESSBATCA01 instance 4 diffusion loss [W] Param_Id=86009 Data_Path=Phidiff@BatCellGene_3",  // 1168
    "1 ESSBATCA01 instance 4 thermal runaway heat flow rate [W] Param_Id=86010 Data_Path=Phitr@BatCellGene_3",  // 1169
    "1 ESSBATCA01 instance 4 low current limit [A] Param_Id=86011 Data_Path=imin@BatCellGene_3",  // 1170
    "1 ESSBATCA01 instance 4 high current limit [A] Param_Id=86012 Data_Path=imax@BatCellGene_3",  // 1171
    "1 ESSBATCA01 instance 4 low voltage limit [V] Param_Id=86013 Data_Path=umin@BatCellGene_3",  // 1172
    "1 ESSBATCA01 instance 4 high voltage limit [V] Param_Id=86014 Data_Path=umax@BatCellGene_3",  // 1173
    "0 HIDDEN Param_Id=86015",  // 1174
    "0 HIDDEN Param_Id=86016",  // 1175
    "1 ESSBATCA01 instance 5 state of charge [%] Param_Id=89235 Data_Path=soc@BatCellGene_4",  // 1176
    "1 ESSBATCA01 instance 5 input voltage [V] Param_Id=89236 Data_Path=U@BatCellGene_4",  // 1177
    "1 ESSBATCA01 instance 5 input current [A] Param_Id=89237 Data_Path=I@BatCellGene_4",  // 1178
    "1 ESSBATCA01 instance 5 reference cell current [A] Param_Id=89238 Data_Path=Icellref@BatCellGene_4",  // 1179
    "1 ESSBATCA01 instance 5 capacity [Ah] Param_Id=89240 Data_Path=Q@BatCellGene_4",  // 1180
    "1 ESSBATCA01 instance 5 faradic efficiency [fraction] Param_Id=89241 Data_Path=faradeff@BatCellGene_4",  // 1181
    "1 ESSBATCA01 instance 5 open circuit voltage [V] Param_Id=89243 Data_Path=ocv@BatCellGene_4",  // 1182
    "1 ESSBATCA01 instance 5 charge open circuit voltage [V] Param_Id=89244 Data_Path=ocvc@BatCellGene_4",  // 1183
    "1 ESSBATCA01 instance 5 discharge open circuit voltage [V] Param_Id=89245 Data_Path=ocvd@BatCellGene_4",  // 1184
    "1 ESSBATCA01 instance 5 equilibrium open circuit voltage [V] Param_Id=89246 Data_Path=ocveq@BatCellGene_4",  // 1185
    "1 ESSBATCA01 instance 5 entropic coefficient [V/degC] Param_Id=89247 Data_Path=dUdT@BatCellGene_4",  // 1186
    "1 ESSBATCA01 instance 5 ohmic resistance [Ohm] Param_Id=89248 Data_Path=Rohm@BatCellGene_4",  // 1187
    "1 ESSBATCA01 instance 5 charge ohmic resistance [Ohm] Param_Id=89249 Data_Path=Rohmc@BatCellGene_4",  // 1188
    "1 ESSBATCA01 instance 5 discharge ohmic resistance [Ohm] Param_Id=89250 Data_Path=Rohmd@BatCellGene_4",  // 1189
    "1 ESSBATCA01 instance 5 charge transfer resistance [Ohm] Param_Id=89251 Data_Path=Rct@BatCellGene_4",  // 1190
    "1 ESSBATCA01 instance 5 charge transfer capacitance [F] Param_Id=89252 Data_Path=Cct@BatCellGene_4",  // 1191
    "1 ESSBATCA01 instance 5 diffusion steady-state resistance [Ohm] Param_Id=89253 Data_Path=dssr@BatCellGene_4",  // 1192
    "1 ESSBATCA01 instance 5 diffusion time coefficient [s] Param_Id=89254 Data_Path=dtc@BatCellGene_4",  // 1193
    "1 ESSBATCA01 instance 5 diffusion impedance imaginary part at Warburg lowest pulsation [Ohm] Param_Id=89255 Data_Path=rwlp@BatCellGene_4",  // 1194
    "1 ESSBATCA01 instance 5 diffusion Warburg lowest pulsation [rad/s] Param_Id=89256 Data_Path=wlp@BatCellGene_4",  // 1195
    "1 ESSBATCA01 instance 5 diffusion Warburg highest pulsation [rad/s] Param_Id=89257 Data_Path=whp@BatCellGene_4",  // 1196
    "1 ESSBATCA01 instance 5 diffusion resistance [Ohm] Param_Id=89258 Data_Path=Rdiff@BatCellGene_4",  // 1197
    "1 ESSBATCA01 instance 5 diffusion capacitance [F] Param_Id=89259 Data_Path=Cdiff@BatCellGene_4",  // 1198
    "1 ESSBATCA01 instance 5 heat released by positive decomposition [W] Param_Id=89260 Data_Path=Phipos@BatCellGene_4",  // 1199
    "1 ESSBATCA01 instance 5 heat released by negative decomposition [W] Param_Id=89261 Data_Path=Phineg@BatCellGene_4",  // 1200
    "1 ESSBATCA01 instance 5 heat released by SEI stabilization [W] Param_Id=89262 Data_Path=Phisei@BatCellGene_4",  // 1201
    "1 ESSBATCA01 instance 5 heat released by electrolyte decomposition [W] Param_Id=89263 Data_Path=Phie@BatCellGene_4",  // 1202
    "1 ESSBATCA01 instance 5 heat released due to pressure change in the cell [W] Param_Id=89264 Data_Path=Phivent@BatCellGene_4",  // 1203
    "1 ESSBATCA01 instance 5 heat released by self-discharge [W] Param_Id=89265 Data_Path=Phiec@BatCellGene_4",  // 1204
    "1 ESSBATCA01 instance 5 self-discharge current [A] Param_Id=89266 Data_Path=Itr@BatCellGene_4",  // 1205
    "1 ESSBATCA01 instance 5 internal pressure [barA] Param_Id=89277 Data_Path=P@BatCellGene_4",  // 1206
    "1 ESSBATCA01 instance 5 venting pressure [barA] Param_Id=89279 Data_Path=Pvent@BatCellGene_4",  // 1207
    "1 ESSBATCA01 instance 5 venting temperature [K] Param_Id=89280 Data_Path=Tvent@BatCellGene_4",  // 1208
    "1 ESSBATCA01 instance 5 venting gas velocity [m/s] Param_Id=89281 Data_Path=Vvent@BatCellGene_4",  // 1209
    "1 ESSBATCA01 instance 5 venting Mach number Param_Id=89282 Data_Path=M@BatCellGene_4",  // 1210
    "1 ESSBATCA01 instance 5 residual capacity fraction Param_Id=89283 Data_Path=fracQtr@BatCellGene_4",  // 1211
    "1 ESSBATCA01 instance 5 instantaneous capacity aging rate [%/week] Param_Id=89286 Data_Path=dsohcvar@BatCellGene_4",  // 1212
    "1 ESSBATCA01 instance 5 instantaneous resistance aging rate [%/week] Param_Id=89287 Data_Path=dsohrvar@BatCellGene_4",  // 1213
    "1 ESSBATCA01 instance 5 capacity ratio [%] Param_Id=89288 Data_Path=ratioQ@BatCellGene_4",  // 1214
    "1 ESSBATCA01 instance 5 ohmic resistance ratio [%] Param_Id=89289 Data_Path=ratioRohm@BatCellGene_4",  // 1215
    "1 ESSBATCA01 instance 5 charge transfer resistance ratio [%] Param_Id=89290 Data_Path=ratioRct@BatCellGene_4",  // 1216
    "1 ESSBATCA01 instance 5 diffusion resistance ratio [%] Param_Id=89291 Data_Path=ratioRdiff@BatCellGene_4",  // 1217
    "1 ESSBATCA01 instance 5 calendar aging pre-exponential factor Param_Id=89292 Data_Path=Bcal@BatCellGene_4",  // 1218
    "1 ESSBATCA01 instance 5 calendar aging time exponent Param_Id=89293 Data_Path=zcal@BatCellGene_4",  // 1219
    "1 ESSBATCA01 instance 5 calendar aging activation energy [J/mol] Param_Id=89294 Data_Path=Eacal@BatCellGene_4",  // 1220
    "1 ESSBATCA01 instance 5 cycle aging Arrhenius mechanism pre-exponential factor Param_Id=89295 Data_Path=BcycA@BatCellGene_4",  // 1221
    "1 ESSBATCA01 instance 5 cycle aging side reaction pre-power factor Param_Id=89296 Data_Path=BcycSR@BatCellGene_4",  // 1222
    "1 ESSBATCA01 instance 5 cycle aging side reaction acceleration coefficient Param_Id=89297 Data_Path=alphacycSR@BatCellGene_4",  // 1223
    "1 ESSBATCA01 instance 5 cycle aging side reaction power exponent Param_Id=89298 Data_Path=betacycSR@BatCellGene_4",  // 1224
    "1 ESSBATCA01 instance 5 cycle aging side reaction time exponent Param_Id=89299 Data_Path=zcycSR@BatCellGene_4",  // 1225
    "1 ESSBATCA01 instance 5 derivative of capacity loss [%/s] Param_Id=89300 Data_Path=dQlossvar@BatCellGene_4",  // 1226
    "1 ESSBATCA01 instance 5 derivative of resistance gain [%/s] Param_Id=89301 Data_Path=drgainvar@BatCellGene_4",  // 1227
    "1 ESSBATCA01 instance 5 hysteresis voltage drop [V] Param_Id=89304 Data_Path=deltaUhyst@BatCellGene_4",  // 1228
    "1 ESSBATCA01 instance 5 ohmic resistance voltage drop [V] Param_Id=89305 Data_Path=deltaUohm@BatCellGene_4",  // 1229
    "1 ESSBATCA01 instance 5 charge transfer voltage drop [V] Param_Id=89307 Data_Path=deltaUct2@BatCellGene_4",  // 1230
    "1 ESSBATCA01 instance 5 diffusion voltage drop [V] Param_Id=89308 Data_Path=deltaUdiff@BatCellGene_4",  // 1231
    "1 ESSBATCA01 instance 5 diffusion total voltage drop [V] Param_Id=89309 Data_Path=deltaUdifftotal@BatCellGene_4",  // 1232
    "1 ESSBATCA01 instance 5 total voltage drop [V] Param_Id=89310 Data_Path=deltaUtotal@BatCellGene_4",  // 1233
    "1 ESSBATCA01 instance 5 faradic loss [W] Param_Id=89311 Data_Path=Phifaradeff@BatCellGene_4",  // 1234
    "1 ESSBATCA01 instance 5 entropic heat flow rate [W] Param_Id=89312 Data_Path=PhidUdT@BatCellGene_4",  // 1235
    "1 ESSBATCA01 instance 5 hysteresis loss [W] Param_Id=89313 Data_Path=Phihyst@BatCellGene_4",  // 1236
    "1 ESSBATCA01 instance 5 ohmic resistance loss [W] Param_Id=89314 Data_Path=Phiohm@BatCellGene_4",  // 1237
    "1 ESSBATCA01 instance 5 charge transfer loss [W] Param_Id=89315 Data_Path=Phict@BatCellGene_4",  // 1238
    "1 ESSBATCA01 instance 5 diffusion loss [W] Param_Id=89316 Data_Path=Phidiff@BatCellGene_4",  // 1239
    "1 ESSBATCA01 instance 5 thermal runaway heat flow rate [W] Param_Id=89317 Data_Path=Phitr@BatCellGene_4",  // 1240
    "1 ESSBATCA01 instance 5 low current limit [A] Param_Id=89318 Data_Path=imin@BatCellGene_4",  // 1241
    "1 ESSBATCA01 instance 5 high current limit [A] Param_Id=89319 Data_Path=imax@BatCellGene_4",  // 1242
    "1 ESSBATCA01 instance 5 low voltage limit [V] Param_Id=89320 Data_Path=umin@BatCellGene_4",  // 1243
    "1 ESSBATCA01 instance 5 high voltage limit [V] Param_Id=89321 Data_Path=umax@BatCellGene_4",  // 1244
    "0 HIDDEN Param_Id=89322",  // 1245
    "0 HIDDEN Param_Id=89323",  // 1246
    "1 ESSBATCA01 instance 6 state of charge [%] Param_Id=84892 Data_Path=soc@BatCellGene_5",  // 1247
    "1 ESSBATCA01 instance 6 input voltage [V] Param_Id=84893 Data_Path=U@BatCellGene_5",  // 1248
    "1 ESSBATCA01 instance 6 input current [A] Param_Id=84894 Data_Path=I@BatCellGene_5",  // 1249
    "1 ESSBATCA01 instance 6 reference cell current [A] Param_Id=84895 Data_Path=Icellref@BatCellGene_5",  // 1250
    "1 ESSBATCA01 instance 6 capacity [Ah] Param_Id=84897 Data_Path=Q@BatCellGene_5",  // 1251
    "1 ESSBATCA01 instance 6 faradic efficiency [fraction] Param_Id=84898 Data_Path=faradeff@BatCellGene_5",  // 1252
    "1 ESSBATCA01 instance 6 open circuit voltage [V] Param_Id=84900 Data_Path=ocv@BatCellGene_5",  // 1253
    "1 ESSBATCA01 instance 6 charge open circuit voltage [V] Param_Id=84901 Data_Path=ocvc@BatCellGene_5",  // 1254
    "1 ESSBATCA01 instance 6 discharge open circuit voltage [V] Param_Id=84902 Data_Path=ocvd@BatCellGene_5",  // 1255
    "1 ESSBATCA01 instance 6 equilibrium open circuit voltage [V] Param_Id=84903 Data_Path=ocveq@BatCellGene_5",  // 1256
    "1 ESSBATCA01 instance 6 entropic coefficient [V/degC] Param_Id=84904 Data_Path=dUdT@BatCellGene_5",  // 1257
    "1 ESSBATCA01 instance 6 ohmic resistance [Ohm] Param_Id=84905 Data_Path=Rohm@BatCellGene_5",  // 1258
    "1 ESSBATCA01 instance 6 charge ohmic resistance [Ohm] Param_Id=84906 Data_Path=Rohmc@BatCellGene_5",  // 1259
    "1 ESSBATCA01 instance 6 discharge ohmic resistance [Ohm] Param_Id=84907 Data_Path=Rohmd@BatCellGene_5",  // 1260
    "1 ESSBATCA01 instance 6 charge transfer resistance [Ohm] Param_Id=84908 Data_Path=Rct@BatCellGene_5",  // 1261
    "1 ESSBATCA01 instance 6 charge transfer capacitance [F] Param_Id=84909 Data_Path=Cct@BatCellGene_5",  // 1262
    "1 ESSBATCA01 instance 6 diffusion steady-state resistance [Ohm] Param_Id=84910 Data_Path=dssr@BatCellGene_5",  // 1263
    "1 ESSBATCA01 instance 6 diffusion time coefficient [s] Param_Id=84911 Data_Path=dtc@BatCellGene_5",  // 1264
    "1 ESSBATCA01 instance 6 diffusion impedance imaginary part at Warburg lowest pulsation [Ohm] Param_Id=84912 Data_Path=rwlp@BatCellGene_5",  // 1265
    "1 ESSBATCA01 instance 6 diffusion Warburg lowest pulsation [rad/s] Param_Id=84913 Data_Path=wlp@BatCellGene_5",  // 1266
    "1 ESSBATCA01 instance 6 diffusion Warburg highest pulsation [rad/s] Param_Id=84914 Data_Path=whp@BatCellGene_5",  // 1267
    "1 ESSBATCA01 instance 6 diffusion resistance [Ohm] Param_Id=84915 Data_Path=Rdiff@BatCellGene_5",  // 1268
    "1 ESSBATCA01 instance 6 diffusion capacitance [F] Param_Id=84916 Data_Path=Cdiff@BatCellGene_5",  // 1269
    "1 ESSBATCA01 instance 6 heat released by positive decomposition [W] Param_Id=84917 Data_Path=Phipos@BatCellGene_5",  // 1270
    "1 ESSBATCA01 instance 6 heat released by negative decomposition [W] Param_Id=84918 Data_Path=Phineg@BatCellGene_5",  // 1271
    "1 ESSBATCA01 instance 6 heat released by SEI stabilization [W] Param_Id=84919 Data_Path=Phisei@BatCellGene_5",  // 1272
    "1 ESSBATCA01 instance 6 heat released by electrolyte decomposition [W] Param_Id=84920 Data_Path=Phie@BatCellGene_5",  // 1273
    "1 ESSBATCA01 instance 6 heat released due to pressure change in the cell [W] Param_Id=84921 Data_Path=Phivent@BatCellGene_5",  // 1274
    "1 ESSBATCA01 instance 6 heat released by self-discharge [W] Param_Id=84922 Data_Path=Phiec@BatCellGene_5",  // 1275
    "1 ESSBATCA01 instance 6 self-discharge current [A] Param_Id=84923 Data_Path=Itr@BatCellGene_5",  // 1276
    "1 ESSBATCA01 instance 6 internal pressure [barA] Param_Id=84934 Data_Path=P@BatCellGene_5",  // 1277
    "1 ESSBATCA01 instance 6 venting pressure [barA] Param_Id=84936 Data_Path=Pvent@BatCellGene_5",  // 1278
    "1 ESSBATCA01 instance 6 venting temperature [K] Param_Id=84937 Data_Path=Tvent@BatCellGene_5",  // 1279
    "1 ESSBATCA01 instance 6 venting gas velocity [m/s] Param_Id=84938 Data_Path=Vvent@BatCellGene_5",  // 1280
    "1 ESSBATCA01 instance 6 venting Mach number Param_Id=84939 Data_Path=M@BatCellGene_5",  // 1281
    "1 ESSBATCA01 instance 6 residual capacity fraction Param_Id=84940 Data_Path=fracQtr@BatCellGene_5",  // 1282
    "1 ESSBATCA01 instance 6 instantaneous capacity aging rate [%/week] Param_Id=84943 Data_Path=dsohcvar@BatCellGene_5",  // 1283
    "1 ESSBATCA01 instance 6 instantaneous resistance aging rate [%/week] Param_Id=84944 Data_Path=dsohrvar@BatCellGene_5",  // 1284
    "1 ESSBATCA01 instance 6 capacity ratio [%] Param_Id=84945 Data_Path=ratioQ@BatCellGene_5",  // 1285
    "1 ESSBATCA01 instance 6 ohmic resistance ratio [%] Param_Id=84946 Data_Path=ratioRohm@BatCellGene_5",  // 1286
    "1 ESSBATCA01 instance 6 charge transfer resistance ratio [%] Param_Id=84947 Data_Path=ratioRct@BatCellGene_5",  // 1287
    "1 ESSBATCA01 instance 6 diffusion resistance ratio [%] Param_Id=84948 Data_Path=ratioRdiff@BatCellGene_5",  // 1288
    "1 ESSBATCA01 instance 6 calendar aging pre-exponential factor Param_Id=84949 Data_Path=Bcal@BatCellGene_5",  // 1289
    "1 ESSBATCA01 instance 6 calendar aging time exponent Param_Id=84950 Data_Path=zcal@BatCellGene_5",  // 1290
    "1 ESSBATCA01 instance 6 calendar aging activation energy [J/mol] Param_Id=84951 Data_Path=Eacal@BatCellGene_5",  // 1291
    "1 ESSBATCA01 instance 6 cycle aging Arrhenius mechanism pre-exponential factor Param_Id=84952 Data_Path=BcycA@BatCellGene_5",  // 1292
    "1 ESSBATCA01 instance 6 cycle aging side reaction pre-power factor Param_Id=84953 Data_Path=BcycSR@BatCellGene_5",  // 1293
    "1 ESSBATCA01 instance 6 cycle aging side reaction acceleration coefficient Param_Id=84954 Data_Path=alphacycSR@BatCellGene_5",  // 1294
    "1 ESSBATCA01 instance 6 cycle aging side reaction power exponent Param_Id=84955 Data_Path=betacycSR@BatCellGene_5",  // 1295
    "1 ESSBATCA01 instance 6 cycle aging side reaction time exponent Param_Id=84956 Data_Path=zcycSR@BatCellGene_5",  // 1296
    "1 ESSBATCA01 instance 6 derivative of capacity loss [%/s] Param_Id=84957 Data_Path=dQlossvar@BatCellGene_5",  // 1297
    "1 ESSBATCA01 instance 6 derivative of resistance gain [%/s] Param_Id=84958 Data_Path=drgainvar@BatCellGene_5",  // 1298
    "1 ESSBATCA01 instance 6 hysteresis voltage drop [V] Param_Id=84961 Data_Path=deltaUhyst@BatCellGene_5",  // 1299
    "1 ESSBATCA01 instance 6 ohmic resistance voltage drop [V] Param_Id=84962 Data_Path=deltaUohm@BatCellGene_5",  // 1300
    "1 ESSBATCA01 instance 6 charge transfer voltage drop [V] Param_Id=84964 Data_Path=deltaUct2@BatCellGene_5",  // 1301
    "1 ESSBATCA01 instance 6 diffusion voltage drop [V] Param_Id=84965 Data_Path=deltaUdiff@BatCellGene_5",  // 1302
    "1 ESSBATCA01 instance 6 diffusion total voltage drop [V] Param_Id=84966 Data_Path=deltaUdifftotal@BatCellGene_5",  // 1303
    "1 ESSBATCA01 instance 6 total voltage drop [V] Param_Id=84967 Data_Path=deltaUtotal@BatCellGene_5",  // 1304
    "1 ESSBATCA01 instance 6 faradic loss [W] Param_Id=84968 Data_Path=Phifaradeff@BatCellGene_5",  // 1305
    "1 ESSBATCA01 instance 6 entropic heat flow rate [W] Param_Id=84969 Data_Path=PhidUdT@BatCellGene_5",  // 1306
    "1 ESSBATCA01 instance 6 hysteresis loss [W] Param_Id=84970 Data_Path=Phihyst@BatCellGene_5",  // 1307
    "1 ESSBATCA01 instance 6 ohmic resistance loss [W] Param_Id=84971 Data_Path=Phiohm@BatCellGene_5",  // 1308
    "1 ESSBATCA01 instance 6 charge transfer loss [W] Param_Id=84972 Data_Path=Phict@BatCellGene_5",  // 1309
    "1 ESSBATCA01 instance 6 diffusion loss [W] Param_Id=84973 Data_Path=Phidiff@BatCellGene_5",  // 1310
    "1 ESSBATCA01 instance 6 thermal runaway heat flow rate [W] Param_Id=84974 Data_Path=Phitr@BatCellGene_5",  // 1311
    "1 ESSBATCA01 instance 6 low current limit [A] Param_Id=84975 Data_Path=imin@BatCellGene_5",  // 1312
    "1 ESSBATCA01 instance 6 high current limit [A] Param_Id=84976 Data_Path=imax@BatCellGene_5",  // 1313
    "1 ESSBATCA01 instance 6 low voltage limit [V] Param_Id=84977 Data_Path=umin@BatCellGene_5",  // 1314
    "1 ESSBATCA01 instance 6 high voltage limit [V] Param_Id=84978 Data_Path=umax@BatCellGene_5",  // 1315
    "0 HIDDEN Param_Id=84979",  // 1316
    "0 HIDDEN Param_Id=84980",  // 1317
    "1 ESSBATCA01 instance 7 state of charge [%] Param_Id=87781 Data_Path=soc@BatCellGene_6",  // 1318
    "1 ESSBATCA01 instance 7 input voltage [V] Param_Id=87782 Data_Path=U@BatCellGene_6",  // 1319
    "1 ESSBATCA01 instance 7 input current [A] Param_Id=87783 Data_Path=I@BatCellGene_6",  // 1320
    "1 ESSBATCA01 instance 7 reference cell current [A] Param_Id=87784 Data_Path=Icellref@BatCellGene_6",  // 1321
    "1 ESSBATCA01 instance 7 capacity [Ah] Param_Id=87786 Data_Path=Q@BatCellGene_6",  // 1322
    "1 ESSBATCA01 instance 7 faradic efficiency [fraction] Param_Id=87787 Data_Path=faradeff@BatCellGene_6",  // 1323
    "1 ESSBATCA01 instance 7 open circuit voltage [V] Param_Id=87789 Data_Path=ocv@BatCellGene_6",  // 1324
    "1 ESSBATCA01 instance 7 charge open circuit voltage [V] Param_Id=87790 Data_Path=ocvc@BatCellGene_6",  // 1325
    "1 ESSBATCA01 instance 7 discharge open circuit voltage [V] Param_Id=87791 Data_Path=ocvd@BatCellGene_6",  // 1326
    "1 ESSBATCA01 instance 7 equilibrium open circuit voltage [V] Param_Id=87792 Data_Path=ocveq@BatCellGene_6",  // 1327
    "1 ESSBATCA01 instance 7 entropic coefficient [V/degC] Param_Id=87793 Data_Path=dUdT@BatCellGene_6",  // 1328
    "1 ESSBATCA01 instance 7 ohmic resistance [Ohm] Param_Id=87794 Data_Path=Rohm@BatCellGene_6",  // 1329
    "1 ESSBATCA01 instance 7 charge ohmic resistance [Ohm] Param_Id=87795 Data_Path=Rohmc@BatCellGene_6",  // 1330
    "1 ESSBATCA01 instance 7 discharge ohmic resistance [Ohm] Param_Id=87796 Data_Path=Rohmd@BatCellGene_6",  // 1331
    "1 ESSBATCA01 instance 7 charge transfer resistance [Ohm] Param_Id=87797 Data_Path=Rct@BatCellGene_6",  // 1332
    "1 ESSBATCA01 instance 7 charge transfer capacitance [F] Param_Id=87798 Data_Path=Cct@BatCellGene_6",  // 1333
    "1 ESSBATCA01 instance 7 diffusion steady-state resistance [Ohm] Param_Id=87799 Data_Path=dssr@BatCellGene_6",  // 1334
    "1 ESSBATCA01 instance 7 diffusion time coefficient [s] Param_Id=87800 Data_Path=dtc@BatCellGene_6",  // 1335
    "1 ESSBATCA01 instance 7 diffusion impedance imaginary part at Warburg lowest pulsation [Ohm] Param_Id=87801 Data_Path=rwlp@BatCellGene_6",  // 1336
    "1 ESSBATCA01 instance 7 diffusion Warburg lowest pulsation [rad/s] Param_Id=87802 Data_Path=wlp@BatCellGene_6",  // 1337
    "1 ESSBATCA01 instance 7 diffusion Warburg highest pulsation [rad/s] Param_Id=87803 Data_Path=whp@BatCellGene_6",  // 1338
    "1 ESSBATCA01 instance 7 diffusion resistance [Ohm] Param_Id=87804 Data_Path=Rdiff@BatCellGene_6",  // 1339
    "1 ESSBATCA01 instance 7 diffusion capacitance [F] Param_Id=87805 Data_Path=Cdiff@BatCellGene_6",  // 1340
    "1 ESSBATCA01 instance 7 heat released by positive decomposition [W] Param_Id=87806 Data_Path=Phipos@BatCellGene_6",  // 1341
    "1 ESSBATCA01 instance 7 heat released by negative decomposition [W] Param_Id=87807 Data_Path=Phineg@BatCellGene_6",  // 1342
    "1 ESSBATCA01 instance 7 heat released by SEI stabilization [W] Param_Id=87808 Data_Path=Phisei@BatCellGene_6",  // 1343
    "1 ESSBATCA01 instance 7 heat released by electrolyte decomposition [W] Param_Id=87809 Data_Path=Phie@BatCellGene_6",  // 1344
    "1 ESSBATCA01 instance 7 heat released due to pressure change in the cell [W] Param_Id=87810 Data_Path=Phivent@BatCellGene_6",  // 1345
    "1 ESSBATCA01 instance 7 heat released by self-discharge [W] Param_Id=87811 Data_Path=Phiec@BatCellGene_6",  // 1346
    "1 ESSBATCA01 instance 7 self-discharge current [A] Param_Id=87812 Data_Path=Itr@BatCellGene_6",  // 1347
    "1 ESSBATCA01 instance 7 internal pressure [barA] Param_Id=87823 Data_Path=P@BatCellGene_6",  // 1348
    "1 ESSBATCA01 instance 7 venting pressure [barA] Param_Id=87825 Data_Path=Pvent@BatCellGene_6",  // 1349
    "1 ESSBATCA01 instance 7 venting temperature [K] Param_Id=87826 Data_Path=Tvent@BatCellGene_6",  // 1350
    "1 ESSBATCA01 instance 7 venting gas velocity [m/s] Param_Id=87827 Data_Path=Vvent@BatCellGene_6",  // 1351
    "1 ESSBATCA01 instance 7 venting Mach number Param_Id=87828 Data_Path=M@BatCellGene_6",  // 1352
    "1 ESSBATCA01 instance 7 residual capacity fraction Param_Id=87829 Data_Path=fracQtr@BatCellGene_6",  // 1353
    "1 ESSBATCA01 instance 7 instantaneous capacity aging rate [%/week] Param_Id=87832 Data_Path=dsohcvar@BatCellGene_6",  // 1354
    "1 ESSBATCA01 instance 7 instantaneous resistance aging rate [%/week] Param_Id=87833 Data_Path=dsohrvar@BatCellGene_6",  // 1355
    "1 ESSBATCA01 instance 7 capacity ratio [%] Param_Id=87834 Data_Path=ratioQ@BatCellGene_6",  // 1356
    "1 ESSBATCA01 instance 7 ohmic resistance ratio [%] Param_Id=87835 Data_Path=ratioRohm@BatCellGene_6",  // 1357
    "1 ESSBATCA01 instance 7 charge transfer resistance ratio [%] Param_Id=87836 Data_Path=ratioRct@BatCellGene_6",  // 1358
    "1 ESSBATCA01 instance 7 diffusion resistance ratio [%] Param_Id=87837 Data_Path=ratioRdiff@BatCellGene_6",  // 1359
    "1 ESSBATCA01 instance 7 calendar aging pre-exponential factor Param_Id=87838 Data_Path=Bcal@BatCellGene_6",  // 1360
    "1 ESSBATCA01 instance 7 calendar aging time exponent Param_Id=87839 Data_Path=zcal@BatCellGene_6",  // 1361
    "1 ESSBATCA01 instance 7 calendar aging activation energy [J/mol] Param_Id=87840 Data_Path=Eacal@BatCellGene_6",  // 1362
    "1 ESSBATCA01 instance 7 cycle aging Arrhenius mechanism pre-exponential factor Param_Id=87841 Data_Path=BcycA@BatCellGene_6",  // 1363
    "1 ESSBATCA01 instance 7 cycle aging side reaction pre-power factor Param_Id=87842 Data_Path=BcycSR@BatCellGene_6",  // 1364
    "1 ESSBATCA01 instance 7 cycle aging side reaction acceleration coefficient Param_Id=87843 Data_Path=alphacycSR@BatCellGene_6",  // 1365
    "1 ESSBATCA01 instance 7 cycle aging side reaction power exponent Param_Id=87844 Data_Path=betacycSR@BatCellGene_6",  // 1366
    "1 ESSBATCA01 instance 7 cycle aging side reaction time exponent Param_Id=87845 Data_Path=zcycSR@BatCellGene_6",  // 1367
    "1 ESSBATCA01 instance 7 derivative of capacity loss [%/s] Param_Id=87846 Data_Path=dQlossvar@BatCellGene_6",  // 1368
    "1 ESSBATCA01 instance 7 derivative of resistance gain [%/s] Param_Id=87847 Data_Path=drgainvar@BatCellGene_6",  // 1369
    "1 ESSBATCA01 instance 7 hysteresis voltage drop [V] Param_Id=87850 Data_Path=deltaUhyst@BatCellGene_6",  // 1370
    "1 ESSBATCA01 instance 7 ohmic resistance voltage drop [V] Param_Id=87851 Data_Path=deltaUohm@BatCellGene_6",  // 1371
    "1 ESSBATCA01 instance 7 charge transfer voltage drop [V] Param_Id=87853 Data_Path=deltaUct2@BatCellGene_6",  // 1372
    "1 ESSBATCA01 instance 7 diffusion voltage drop [V] Param_Id=87854 Data_Path=deltaUdiff@BatCellGene_6",  // 1373
    "1 ESSBATCA01 instance 7 diffusion total voltage drop [V] Param_Id=87855 Data_Path=deltaUdifftotal@BatCellGene_6",  // 1374
    "1 ESSBATCA01 instance 7 total voltage drop [V] Param_Id=87856 Data_Path=deltaUtotal@BatCellGene_6",  // 1375
    "1 ESSBATCA01 instance 7 faradic loss [W] Param_Id=87857 Data_Path=Phifaradeff@BatCellGene_6",  // 1376
    "1 ESSBATCA01 instance 7 entropic heat flow rate [W] Param_Id=87858 Data_Path=PhidUdT@BatCellGene_6",  // 1377
    "1 ESSBATCA01 instance 7 hysteresis loss [W] Param_Id=87859 Data_Path=Phihyst@BatCellGene_6",  // 1378
    "1 ESSBATCA01 instance 7 ohmic resistance loss [W] Param_Id=87860 Data_Path=Phiohm@BatCellGene_6",  // 1379
    "1 ESSBATCA01 instance 7 charge transfer loss [W] Param_Id=87861 Data_Path=Phict@BatCellGene_6",  // 1380
    "1 ESSBATCA01 instance 7 diffusion loss [W] Param_Id=87862 Data_Path=Phidiff@BatCellGene_6",  // 1381
    "1 ESSBATCA01 instance 7 thermal runaway heat flow rate [W] Param_Id=87863 Data_Path=Phitr@BatCellGene_6",  // 1382
    "1 ESSBATCA01 instance 7 low current limit [A] Param_Id=87864 Data_Path=imin@BatCellGene_6",  // 1383
    "1 ESSBATCA01 instance 7 high current limit [A] Param_Id=87865 Data_Path=imax@BatCellGene_6",  // 1384
    "1 ESSBATCA01 instance 7 low voltage limit [V] Param_Id=87866 Data_Path=umin@BatCellGene_6",  // 1385
    "1 ESSBATCA01 instance 7 high voltage limit [V] Param_Id=87867 Data_Path=umax@BatCellGene_6",  // 1386
    "0 HIDDEN Param_Id=87868",  // 1387
    "0 HIDDEN Param_Id=87869",  // 1388
    "1 ESSBATCA01 instance 8 state of charge [%] Param_Id=85175 Data_Path=soc@BatCellGene_7",  // 1389
    "1 ESSBATCA01 instance 8 input voltage [V] Param_Id=85176 Data_Path=U@BatCellGene_7",  // 1390
    "1 ESSBATCA01 instance 8 input current [A] Param_Id=85177 Data_Path=I@BatCellGene_7",  // 1391
    "1 ESSBATCA01 instance 8 reference cell current [A] Param_Id=85178 Data_Path=Icellref@BatCellGene_7",  // 1392
    "1 ESSBATCA01 instance 8 capacity [Ah] Param_Id=85180 Data_Path=Q@BatCellGene_7",  // 1393
    "1 ESSBATCA01 instance 8 faradic efficiency [fraction] Param_Id=85181 Data_Path=faradeff@BatCellGene_7",  // 1394
    "1 ESSBATCA01 instance 8 open circuit voltage [V] Param_Id=85183 Data_Path=ocv@BatCellGene_7",  // 1395
    "1 ESSBATCA01 instance 8 charge open circuit voltage [V] Param_Id=85184 Data_Path=ocvc@BatCellGene_7",  // 1396
    "1 ESSBATCA01 instance 8 discharge open circuit voltage [V] Param_Id=85185 Data_Path=ocvd@BatCellGene_7",  // 1397
    "1 ESSBATCA01 instance 8 equilibrium open circuit voltage [V] Param_Id=85186 Data_Path=ocveq@BatCellGene_7",  // 1398
    "1 ESSBATCA01 instance 8 entropic coefficient [V/degC] Param_Id=85187 Data_Path=dUdT@BatCellGene_7",  // 1399
    "1 ESSBATCA01 instance 8 ohmic resistance [Ohm] Param_Id=85188 Data_Path=Rohm@BatCellGene_7",  // 1400
    "1 ESSBATCA01 instance 8 charge ohmic resistance [Ohm] Param_Id=85189 Data_Path=Rohmc@BatCellGene_7",  // 1401
    "1 ESSBATCA01 instance 8 discharge ohmic resistance [Ohm] Param_Id=85190 Data_Path=Rohmd@BatCellGene_7",  // 1402
    "1 ESSBATCA01 instance 8 charge transfer resistance [Ohm] Param_Id=85191 Data_Path=Rct@BatCellGene_7",  // 1403
    "1 ESSBATCA01 instance 8 charge transfer capacitance [F] Param_Id=85192 Data_Path=Cct@BatCellGene_7",  // 1404
    "1 ESSBATCA01 instance 8 diffusion steady-state resistance [Ohm] Param_Id=85193 Data_Path=dssr@BatCellGene_7",  // 1405
    "1 ESSBATCA01 instance 8 diffusion time coefficient [s] Param_Id=85194 Data_Path=dtc@BatCellGene_7",  // 1406
    "1 ESSBATCA01 instance 8 diffusion impedance imaginary part at Warburg lowest pulsation [Ohm] Param_Id=85195 Data_Path=rwlp@BatCellGene_7",  // 1407
    "1 ESSBATCA01 instance 8 diffusion Warburg lowest pulsation [rad/s] Param_Id=85196 Data_Path=wlp@BatCellGene_7",  // 1408
    "1 ESSBATCA01 instance 8 diffusion Warburg highest pulsation [rad/s] Param_Id=85197 Data_Path=whp@BatCellGene_7",  // 1409
    "1 ESSBATCA01 instance 8 diffusion resistance [Ohm] Param_Id=85198 Data_Path=Rdiff@BatCellGene_7",  // 1410
    "1 ESSBATCA01 instance 8 diffusion capacitance [F] Param_Id=85199 Data_Path=Cdiff@BatCellGene_7",  // 1411
    "1 ESSBATCA01 instance 8 heat released by positive decomposition [W] Param_Id=85200 Data_Path=Phipos@BatCellGene_7",  // 1412
    "1 ESSBATCA01 instance 8 heat released by negative decomposition [W] Param_Id=85201 Data_Path=Phineg@BatCellGene_7",  // 1413
    "1 ESSBATCA01 instance 8 heat released by SEI stabilization [W] Param_Id=85202 Data_Path=Phisei@BatCellGene_7",  // 1414
    "1 ESSBATCA01 instance 8 heat released by electrolyte decomposition [W] Param_Id=85203 Data_Path=Phie@BatCellGene_7",  // 1415
    "1 ESSBATCA01 instance 8 heat released due to pressure change in the cell [W] Param_Id=85204 Data_Path=Phivent@BatCellGene_7",  // 1416
    "1 ESSBATCA01 instance 8 heat released by self-discharge [W] Param_Id=85205 Data_Path=Phiec@BatCellGene_7",  // 1417
    "1 ESSBATCA01 instance 8 self-discharge current [A] Param_Id=85206 Data_Path=Itr@BatCellGene_7",  // 1418
    "1 ESSBATCA01 instance 8 internal pressure [barA] Param_Id=85217 Data_Path=P@BatCellGene_7",  // 1419
    "1 ESSBATCA01 instance 8 venting pressure [barA] Param_Id=85219 Data_Path=Pvent@BatCellGene_7",  // 1420
    "1 ESSBATCA01 instance 8 venting temperature [K] Param_Id=85220 Data_Path=Tvent@BatCellGene_7",  // 1421
    "1 ESSBATCA01 instance 8 venting gas velocity [m/s] Param_Id=85221 Data_Path=Vvent@BatCellGene_7",  // 1422
    "1 ESSBATCA01 instance 8 venting Mach number Param_Id=85222 Data_Path=M@BatCellGene_7",  // 1423
    "1 ESSBATCA01 instance 8 residual capacity fraction Param_Id=85223 Data_Path=fracQtr@BatCellGene_7",  // 1424
    "1 ESSBATCA01 instance 8 instantaneous capacity aging rate [%/week] Param_Id=85226 Data_Path=dsohcvar@BatCellGene_7",  // 1425
    "1 ESSBATCA01 instance 8 instantaneous resistance aging rate [%/week] Param_Id=85227 Data_Path=dsohrvar@BatCellGene_7",  // 1426
    "1 ESSBATCA01 instance 8 capacity ratio [%] Param_Id=85228 Data_Path=ratioQ@BatCellGene_7",  // 1427
    "1 ESSBATCA01 instance 8 ohmic resistance ratio [%] Param_Id=85229 Data_Path=ratioRohm@BatCellGene_7",  // 1428
    "1 ESSBATCA01 instance 8 charge transfer resistance ratio [%] Param_Id=85230 Data_Path=ratioRct@BatCellGene_7",  // 1429
    "1 ESSBATCA01 instance 8 diffusion resistance ratio [%] Param_Id=85231 Data_Path=ratioRdiff@BatCellGene_7",  // 1430
    "1 ESSBATCA01 instance 8 calendar aging pre-exponential factor Param_Id=85232 Data_Path=Bcal@BatCellGene_7",  // 1431
    "1 ESSBATCA01 instance 8 calendar aging time exponent Param_Id=85233 Data_Path=zcal@BatCellGene_7",  // 1432
    "1 ESSBATCA01 instance 8 calendar aging activation energy [J/mol] Param_Id=85234 Data_Path=Eacal@BatCellGene_7",  // 1433
    "1 ESSBATCA01 instance 8 cycle aging Arrhenius mechanism pre-exponential factor Param_Id=85235 Data_Path=BcycA@BatCellGene_7",  // 1434
    "1 ESSBATCA01 instance 8 cycle aging side reaction pre-power factor Param_Id=85236 Data_Path=BcycSR@BatCellGene_7",  // 1435
    "1 ESSBATCA01 instance 8 cycle aging side reaction acceleration coefficient Param_Id=85237 Data_Path=alphacycSR@BatCellGene_7",  // 1436
    "1 ESSBATCA01 instance 8 cycle aging side reaction power exponent Param_Id=85238 Data_Path=betacycSR@BatCellGene_7",  // 1437
    "1 ESSBATCA01 instance 8 cycle aging side reaction time exponent Param_Id=85239 Data_Path=zcycSR@BatCellGene_7",  // 1438
    "1 ESSBATCA01 instance 8 derivative of capacity loss [%/s] Param_Id=85240 Data_Path=dQlossvar@BatCellGene_7",  // 1439
    "1 ESSBATCA01 instance 8 derivative of resistance gain [%/s] Param_Id=85241 Data_Path=drgainvar@BatCellGene_7",  // 1440
    "1 ESSBATCA01 instance 8 hysteresis voltage drop [V] Param_Id=85244 Data_Path=deltaUhyst@BatCellGene_7",  // 1441
    "1 ESSBATCA01 instance 8 ohmic resistance voltage drop [V] Param_Id=85245 Data_Path=deltaUohm@BatCellGene_7",  // 1442
    "1 ESSBATCA01 instance 8 charge transfer voltage drop [V] Param_Id=85247 Data_Path=deltaUct2@BatCellGene_7",  // 1443
    "1 ESSBATCA01 instance 8 diffusion voltage drop [V] Param_Id=85248 Data_Path=deltaUdiff@BatCellGene_7",  // 1444
    "1 ESSBATCA01 instance 8 diffusion total voltage drop [V] Param_Id=85249 Data_Path=deltaUdifftotal@BatCellGene_7",  // 1445
    "1 ESSBATCA01 instance 8 total voltage drop [V] Param_Id=85250 Data_Path=deltaUtotal@BatCellGene_7",  // 1446
    "1 ESSBATCA01 instance 8 faradic loss [W] Param_Id=85251 Data_Path=Phifaradeff@BatCellGene_7",  // 1447
    "1 ESSBATCA01 instance 8 entropic heat flow rate [W] Param_Id=85252 Data_Path=PhidUdT@BatCellGene_7",  // 1448
    "1 ESSBATCA01 instance 8 hysteresis loss [W] Param_Id=85253 Data_Path=Phihyst@BatCellGene_7",  // 1449
    "1 ESSBATCA01 instance 8 ohmic resistance loss [W] Param_Id=85254 Data_Path=Phiohm@BatCellGene_7",  // 1450
    "1 ESSBATCA01 instance 8 charge transfer loss [W] Param_Id=85255 Data_Path=Phict@BatCellGene_7",  // 1451
    "1 ESSBATCA01 instance 8 diffusion loss [W] Param_Id=85256 Data_Path=Phidiff@BatCellGene_7",  // 1452
    "1 ESSBATCA01 instance 8 thermal runaway heat flow rate [W] Param_Id=85257 Data_Path=Phitr@BatCellGene_7",  // 1453
    "1 ESSBATCA01 instance 8 low current limit [A] Param_Id=85258 Data_Path=imin@BatCellGene_7",  // 1454
    "1 ESSBATCA01 instance 8 high current limit [A] Param_Id=85259 Data_Path=imax@BatCellGene_7",  // 1455
    "1 ESSBATCA01 instance 8 low voltage limit [V] Param_Id=85260 Data_Path=umin@BatCellGene_7",  // 1456
    "1 ESSBATCA01 instance 8 high voltage limit [V] Param_Id=85261 Data_Path=umax@BatCellGene_7",  // 1457
    "0 HIDDEN Param_Id=85262",  // 1458
    "0 HIDDEN Param_Id=85263",  // 1459
};

// Hands out the whole title table at once and reports its length through count. Nothing is copied
// or allocated: each call returns the same address. The caller therefore has nothing to release,
// and entries 0 to count-1 are indexed by variable number.
char** ModelVariableTitles(int* count) {
    // A null count is allowed, so a caller that only wants the table can skip the length; the
    // length is then simply not written.
    if (count != nullptr) *count = kVariableTitleCount;
    // The title slot's type hands out char**; the strings stay constant data that no caller
    // may write or free.
    return const_cast<char**>(VariableTitleTable);
}
