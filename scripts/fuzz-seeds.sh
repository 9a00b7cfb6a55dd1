#!/usr/bin/env bash
# Writes the starting inputs of the PDF analysis and renderer message fuzz targets:
#   scripts/fuzz-seeds.sh PDF-FOLDER MESSAGE-FOLDER
# Small hand-written PDFs (no cross-reference table: the library rebuilds it) with text, an
# image, paths, a page tree node, odd rotations and an outline of every destination kind; and one
# line and one XML document of each renderer message.
set -euo pipefail
pdf=$1
msg=$2
mkdir -p "$pdf" "$msg"

printf '%s\n' '%PDF-1.7' \
  '1 0 obj << /Type /Catalog /Pages 2 0 R /Outlines 9 0 R >> endobj' \
  '2 0 obj << /Type /Pages /Kids [3 0 R 8 0 R] /Count 3 /Rotate 45 >> endobj' \
  '3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /CropBox [36 36 576 756] /Resources << /Font << /F1 4 0 R >> /XObject << /Im0 5 0 R >> >> /Contents 6 0 R >> endobj' \
  '4 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj' \
  '5 0 obj << /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 /Length 4 >> stream' \
  "$(printf '\x01\x80\xff\x40')" 'endstream endobj' \
  '6 0 obj << /Length 120 >> stream' \
  'BT /F1 12 Tf 72 700 Td (Hello) Tj ET q 200 0 0 100 100 400 cm /Im0 Do Q 10 10 50 50 re f 0 0 m 100 100 l S' \
  'endstream endobj' \
  '7 0 obj << /Type /Page /Parent 8 0 R /MediaBox [0 0 300 400] /Rotate -90 /Contents 10 0 R >> endobj' \
  '8 0 obj << /Type /Pages /Parent 2 0 R /Kids [7 0 R 11 0 R] /Count 2 >> endobj' \
  '9 0 obj << /Type /Outlines /First 12 0 R /Last 14 0 R /Count 3 >> endobj' \
  '10 0 obj << /Length 20 >> stream' 'BT (x) Tj ET 1 0 0 RG' 'endstream endobj' \
  '11 0 obj << /Type /Page /Parent 8 0 R /MediaBox [10 20 610 820] >> endobj' \
  '12 0 obj << /Title (Fit) /Parent 9 0 R /Next 13 0 R /Dest [3 0 R /Fit] /First 15 0 R /Last 15 0 R /Count 1 >> endobj' \
  '13 0 obj << /Title (XYZ null) /Parent 9 0 R /Prev 12 0 R /Next 14 0 R /Dest [7 0 R /XYZ null null null] >> endobj' \
  '14 0 obj << /Title (Named) /Parent 9 0 R /Prev 13 0 R /Dest (chap) >> endobj' \
  '15 0 obj << /Title (FitR) /Parent 12 0 R /A << /S /GoTo /D [11 0 R /FitR 10 20 300 400] >> >> endobj' \
  'trailer << /Root 1 0 R /Size 16 >>' '%%EOF' > "$pdf/seed-mixed.pdf"

printf '%s\n' '%PDF-1.4' \
  '1 0 obj << /Type /Catalog /Pages 2 0 R /Names << /Dests 5 0 R >> >> endobj' \
  '2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj' \
  '3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << /XObject << /Fm0 6 0 R >> >> >> endobj' \
  '4 0 obj << /Length 60 >> stream' 'q 1 0 0 1 20 20 cm /Fm0 Do Q BI /W 2 /H 2 /CS /G /BPC 8 ID ....EI' 'endstream endobj' \
  '5 0 obj << /Names [(chap) [3 0 R /FitH 50]] >> endobj' \
  '6 0 obj << /Type /XObject /Subtype /Form /BBox [0 0 50 50] /Length 14 >> stream' '0 0 40 40 re f' 'endstream endobj' \
  'trailer << /Root 1 0 R >>' '%%EOF' > "$pdf/seed-form-and-names.pdf"

request='<com.quenlark.folivex.service.render.PageImageRenderRequest>
  <pageNumber>7</pageNumber>
  <pageRotation>R_90</pageRotation>
  <imageType>BLACK_AND_WHITE</imageType>
  <imageDpi>300</imageDpi>
  <thickenImage>true</thickenImage>
  <pageImageFilePath>/tmp/folvx_epub_007_a &amp; b.png</pageImageFilePath>
</com.quenlark.folivex.service.render.PageImageRenderRequest>'
response='<com.quenlark.folivex.service.render.PageImageRenderResponse>
  <succeed>false</succeed>
  <errorMessage>Page 9 is not in 1..3</errorMessage>
</com.quenlark.folivex.service.render.PageImageRenderResponse>'
# The first byte picks the reader: 0 request line, 1 response line, 2 request XML, 3 response XML.
{ printf '\x00'; printf '%s' "$request" | base64 -w0; } > "$msg/seed-request-line"
{ printf '\x01'; printf '%s' "$response" | base64 -w0; } > "$msg/seed-response-line"
{ printf '\x02'; printf '%s' "$request"; } > "$msg/seed-request-xml"
{ printf '\x03'; printf '%s' "$response"; } > "$msg/seed-response-xml"
